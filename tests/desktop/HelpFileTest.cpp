/*
 * Checks the help file the build places beside the program: it opens through the help component at
 * its contents, every internal link has a matching anchor, and its worked examples agree with the
 * program's own speed dial and position formatting. Each test reads the file from disk on its own,
 * so they need no particular order.
 */
#include "controls/HHComp.h"
#include "desktop/NavigationText.h"
#include "platform/qt/HelpWindow.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <set>

namespace {

// The copy the build puts beside the program.
const QString kHelpFile = QStringLiteral(TRELVISOR_BUILD_DIR "/desktop/Trelvisor.html");

TEST(HelpFile, BesideTheProgramAndOpensAtItsContents) {
  ASSERT_TRUE(QFile::exists(kHelpFile));
  THHComp help;
  help.SetHelpFile(kHelpFile);
  // ShowContents hands back the window it opened; the cast reaches Loaded and Browser on it.
  auto* window = static_cast<THelpWindow*>(help.ShowContents());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->Loaded());
  EXPECT_EQ(window->windowTitle(), "Trelvisor Help");
  EXPECT_TRUE(window->Browser()->toPlainText().contains("Connecting a receiver"));
  window->grab().save(QStringLiteral(TRELVISOR_BUILD_DIR "/skin/Help.png"));
  // Closes every help window so none stays open into later tests.
  THelpWindow::CloseAll();
}

TEST(HelpFile, EveryLinkInsideTheFileHasItsAnchor) {
  QFile file(kHelpFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(file.readAll());
  std::set<QString> anchors;
  // Collects every name="..." value; repeated anchors collapse into one entry of the set.
  for (const auto& m : QRegularExpression(R"re(name="([^"]+)")re").globalMatch(html)) anchors.insert(m.captured(1));
  EXPECT_TRUE(anchors.count("context-0")) << "F1 opens the help at context 0";
  int links = 0;
  for (const auto& m : QRegularExpression(R"re(href="#([^"]+)")re").globalMatch(html)) {
    ++links;
    EXPECT_TRUE(anchors.count(m.captured(1))) << m.captured(1).toStdString();
  }
  // Keeps the loop above from passing when the pattern finds no links at all.
  EXPECT_GT(links, 0);
}

// The speed dial's row names the speed at which the needle stops, and that is where it stops.
TEST(HelpFile, SpeedDialRowGivesTheNeedlesReach) {
  QFile file(kHelpFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QTextDocument help;
  // Parsing as HTML strips the tags, so the pattern below can match a sentence that markup splits.
  help.setHtml(QString::fromUtf8(file.readAll()));
  const auto reach = QRegularExpression(R"(needle reaches (\d+) km/h)").match(help.toPlainText());
  ASSERT_TRUE(reach.hasMatch());
  EXPECT_EQ(reach.captured(1).toInt(), kSpeedDialMaxKmh);
  // A speed one past the limit gives the same degree as the limit, which shows the needle stops
  // there.
  EXPECT_EQ(SpeedNeedleDegree(kSpeedDialMaxKmh + 1), SpeedNeedleDegree(kSpeedDialMaxKmh));
}

// The position row's NMEA example is what the program shows for that sentence field.
TEST(HelpFile, PositionRowShowsWhatTheLabelsShow) {
  QFile file(kHelpFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(file.readAll());
  const auto example =
      QRegularExpression(R"(<code>(\d+\.\d+),([NSEW])</code> shows as <code>(-?[\d.]+)</code>)").match(html);
  ASSERT_TRUE(example.hasMatch());
  EXPECT_EQ(NMEAPositionText(example.captured(1).toDouble(), example.captured(2).at(0).toLatin1()),
            example.captured(3).toStdString());
  EXPECT_TRUE(html.contains("south and west are negative"));
}

}  // namespace
