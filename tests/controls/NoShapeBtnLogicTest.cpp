#include "controls/NoShapeBtnLogic.h"

#include <gtest/gtest.h>

namespace {

struct Logic {
  TNoShapeBtnLogic logic;
  int repaints = 0;
  Logic() {
    logic.Repaint = [this] { ++repaints; };
    logic.SetHasNormal(true);
    logic.SetHasMove(true);
    logic.SetHasDown(true);
    repaints = 0;
  }
};

TEST(NoShapeBtnLogic, RightButtonPressShowsDownOnlyAtTheNextRepaint) {
  Logic l;
  l.logic.MouseDown(/*leftButton=*/false);
  EXPECT_EQ(l.logic.DrawState(), 2);
  EXPECT_EQ(l.repaints, 0);
  l.logic.MouseUp(/*inside=*/true);
  EXPECT_EQ(l.logic.DrawState(), 0);
  EXPECT_EQ(l.repaints, 1);
}

TEST(NoShapeBtnLogic, SettingDownToItsValueFiresNothingButAlignsThePicture) {
  Logic l;
  int changes = 0;
  l.logic.DownChanged = [&] { ++changes; };
  l.logic.MouseDown(true);  // pressed: shows 2 while Down is still false
  l.logic.SetDown(false);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(l.logic.DrawState(), 0);
}

TEST(NoShapeBtnLogic, MissingPicturesSkipTheRepaints) {
  TNoShapeBtnLogic logic;
  int repaints = 0;
  logic.Repaint = [&] { ++repaints; };
  logic.MouseEnter(true);  // no hover picture: nothing changes
  EXPECT_EQ(logic.DrawState(), 0);
  logic.MouseDown(true);  // no down picture: state 2, nothing drawn
  EXPECT_EQ(logic.DrawState(), 2);
  logic.MouseUp(true);  // no normal picture either
  EXPECT_EQ(repaints, 0);
  EXPECT_FALSE(logic.WantsHandCursor(true));
}

}  // namespace
