/*
 * Tests TBitCheckBox by driving mouse, keyboard and accelerator input and checking its state
 * against the number of OnClick calls. It also checks how an assigned glyph picture sets the glyph
 * count, the rectangles CheckBoxLayout computes, and which glyph pixels are painted. Input tests
 * use BoxFixture, a shown and active dialog; paint tests grab a standalone box.
 */
#include "controls/BtChkBox.h"
#include "controls/BtChkBoxLogic.h"

#include "InputHelpers.h"

#include <QTest>
#include <gtest/gtest.h>

#include <vector>

using namespace test_input;

namespace {

// A shown, active dialog holding one check box, so that focus and shortcuts work as on screen.
struct BoxFixture {
  QWidget dialog;
  TBitCheckBox* box;
  int clicks = 0;

  BoxFixture() : box(new TBitCheckBox(&dialog)) {
    dialog.resize(240, 60);
    box->move(10, 10);
    // The handler checks that the sender is the box and counts the calls, which each test compares
    // with the clicks its input should make.
    box->OnClick = [this](QObject* s) {
      EXPECT_EQ(s, box);
      ++clicks;
    };
    dialog.show();
    QApplication::setActiveWindow(&dialog);
  }
};

TEST(BitCheckBox, ClicksCycleThroughTheStates) {
  const struct {
    bool allowGrayed;
    TCheckBoxState start;
    std::vector<TCheckBoxState> after;
  } cases[] = {
      {false, cbUnchecked, {cbChecked, cbUnchecked}},
      {true, cbUnchecked, {cbGrayed, cbChecked, cbUnchecked}},
      {false, cbGrayed, {cbChecked, cbUnchecked}},  // grayed by the program
  };
  // In the third case AllowGrayed is off, so a click moves cbGrayed on to checked and grayed never
  // comes back.
  for (const auto& c : cases) {
    BoxFixture f;
    f.box->SetAllowGrayed(c.allowGrayed);
    f.box->SetState(c.start);
    for (TCheckBoxState expected : c.after) {
      Click(f.box);
      EXPECT_EQ(f.box->State(), expected);
    }
    EXPECT_EQ(f.clicks, static_cast<int>(c.after.size()));
    EXPECT_TRUE(f.box->hasFocus());
  }
}

TEST(BitCheckBox, CheckedReadsTrueOnlyWhenChecked) {
  TBitCheckBox box;
  box.SetState(cbGrayed);
  EXPECT_FALSE(box.Checked());
  box.SetChecked(true);
  EXPECT_EQ(box.State(), cbChecked);
  box.SetChecked(false);
  EXPECT_EQ(box.State(), cbUnchecked);
}

TEST(BitCheckBox, DoubleClickIsTwoClicksAndReleaseOutsideIsNone) {
  BoxFixture f;
  // A press and release is one click; the double-click's press and the release after it make the
  // second, so the box ends unchecked again.
  Press(f.box);
  Release(f.box);
  DoubleClick(f.box);
  Release(f.box);
  EXPECT_EQ(f.clicks, 2);
  EXPECT_EQ(f.box->State(), cbUnchecked);

  Press(f.box);
  // A release at (200, 5) in the box's coordinates lies outside it, so the press ends without a
  // click; right-button presses never click.
  Release(f.box, Qt::LeftButton, {200, 5});
  Click(f.box, {200, 5});  // beside the box: the release is not over it
  Press(f.box, Qt::RightButton);
  Release(f.box, Qt::RightButton);
  EXPECT_EQ(f.clicks, 2);
  EXPECT_EQ(f.box->State(), cbUnchecked);
}

TEST(BitCheckBox, SpaceClicksAndOtherKeysDoNot) {
  BoxFixture f;
  f.box->setFocus();
  QTest::keyClick(f.box, Qt::Key_Space);
  EXPECT_TRUE(f.box->Checked());
  EXPECT_EQ(f.clicks, 1);
  QTest::keyClick(f.box, Qt::Key_X);
  EXPECT_TRUE(f.box->Checked());

  // A key handler can swallow the space.
  f.box->OnKeyPress = [](QObject*, char16_t& key) { key = 0; };
  QTest::keyClick(f.box, Qt::Key_Space);
  EXPECT_TRUE(f.box->Checked());
  EXPECT_EQ(f.clicks, 1);
}

TEST(BitCheckBox, AcceleratorFocusesAndTogglesWithoutClick) {
  BoxFixture f;
  auto* other = new QWidget(&f.dialog);
  other->setFocusPolicy(Qt::StrongFocus);
  other->setGeometry(10, 35, 50, 20);
  other->show();
  other->setFocus();
  f.box->SetCaption("Use &Checksums");

  // Alt+C sent to another widget reaches the box through the "&C" of its caption: the box takes
  // focus and toggles, but OnClick is not called.
  QTest::keyClick(other, Qt::Key_C, Qt::AltModifier);
  EXPECT_TRUE(f.box->hasFocus());
  EXPECT_TRUE(f.box->Checked());
  EXPECT_EQ(f.clicks, 0);

  // DialogChar returns whether the character was taken; it matches either case and refuses while
  // disabled.
  EXPECT_TRUE(f.box->DialogChar(QChar('c')));  // either case
  EXPECT_FALSE(f.box->Checked());
  EXPECT_FALSE(f.box->DialogChar(QChar('U')));  // not the accelerator
  f.box->setEnabled(false);
  EXPECT_FALSE(f.box->DialogChar(QChar('C')));
  EXPECT_FALSE(f.box->Checked());
  EXPECT_EQ(f.clicks, 0);
}

TEST(BitCheckBox, GlyphCountFollowsTheAssignedPicture) {
  TBitCheckBox box;
  const struct {
    int width;       // 0: assign no picture (the built-in one comes back)
    int countBefore;
    int countAfter;
  } cases[] = {{28, 1, 2}, {42, 1, 2}, {14, 2, 1}, {38, 1, 1}, {38, 2, 2}, {0, 2, 2}, {0, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    box.SetCheckedNumGlyphs(c.countBefore);
    box.SetCheckedGlyph(c.width ? Solid(c.width, 14, Qt::red) : QImage());
    EXPECT_EQ(box.CheckedNumGlyphs(), c.countAfter);
  }
  EXPECT_EQ(box.CheckedGlyph().size(), QSize(19, 14));
  // Counts below 1 become 1, and counts above 2 become 2.
  box.SetGrayedNumGlyphs(0);
  EXPECT_EQ(box.GrayedNumGlyphs(), 1);
  box.SetGrayedNumGlyphs(3);
  EXPECT_EQ(box.GrayedNumGlyphs(), 2);
}

TEST(BitCheckBox, LayoutOfGlyphAndCaption) {
  // The glyph's top is (17 - 14) div 2 = 1; the text starts at 19 + 4 = 23 and ends at 23 + 60 =
  // 83.
  const TCheckBoxLayout right = CheckBoxLayout(97, 17, taRightJustify, 19, 14, 60, 13);
  EXPECT_EQ(right.Glyph, (TBoxRect{0, 1, 19, 15}));
  EXPECT_EQ(right.Text, (TBoxRect{23, 0, 83, 16}));  // top (17 - 13) div 2 - 2, cut to 0
  const TCheckBoxLayout left = CheckBoxLayout(97, 17, taLeftJustify, 19, 14, 120, 13);
  EXPECT_EQ(left.Glyph.Left, 78);
  EXPECT_EQ(left.Text, (TBoxRect{1, 0, 97, 16}));  // a long caption is cut at the edge
}

TEST(BitCheckBox, GlyphDrawnWithItsKeyColourInTheBoxColour) {
  TBitCheckBox box;
  // 0x00FFFF shows as yellow, so the value is read as blue, green, red from the top byte down.
  box.SetColor(0x00FFFF);  // yellow
  QImage glyph = Solid(38, 14, QColor(0, 128, 0));  // two images, bottom-left green is the key
  glyph.setPixelColor(5, 5, QColor(200, 0, 0));   // enabled image mark
  glyph.setPixelColor(24, 5, QColor(0, 0, 200));  // disabled image mark
  box.SetCheckedGlyph(glyph);
  box.SetCheckedNumGlyphs(2);
  box.SetChecked(true);

  QImage shown = box.grab().toImage();
  // The glyph is drawn one pixel down, so picture point (5, 5) lands at (5, 6), and the green key
  // pixel at (2, 2) shows the box colour.
  EXPECT_EQ(shown.pixelColor(5, 1 + 5), QColor(200, 0, 0));
  EXPECT_EQ(shown.pixelColor(2, 1 + 2), QColor(255, 255, 0));
  box.setEnabled(false);
  shown = box.grab().toImage();
  // Disabled, the box draws the second 19-wide image, so its mark at x 24 lands at 24 - 19 = 5.
  EXPECT_EQ(shown.pixelColor(5, 1 + 5), QColor(0, 0, 200));

  // One image: the disabled box draws the same glyph, only its text changes.
  box.SetCheckedNumGlyphs(1);
  box.SetCheckedGlyph(Solid(19, 14, QColor(0, 128, 0)));
  box.setEnabled(true);
  const QImage enabled = box.grab().toImage().copy(0, 1, 19, 14);
  box.setEnabled(false);
  EXPECT_EQ(box.grab().toImage().copy(0, 1, 19, 14), enabled);
}

}  // namespace
