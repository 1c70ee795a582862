#pragma once
// The main window's pictures, drawn by our own code at start-up (no image files): the 800 x 600
// skin, the two dial faces, the state pictures of every button and LED (button captions are in the
// pictures, because a button covers its caption area on the skin and draws no text), and the image
// lists. Sizes and state orders are what the window relies on:
//
//   Face            800 x 600   the whole window (MainImg); title strip in the top 37 rows
//   SpeedDial       164 x 164   SpeedNeedle background: 0 to 210 km/h over 210 degrees,
//                               one degree per km/h, 105 km/h straight up (Degree = km/h - 105)
//   CompassDial     164 x 165   DirectionNeedle background: N, NE, E, SE, S, SW, W, NW
//   CloseBtn, MinBtn                              22 x 24  normal / hover / down
//   HelpBtn, ToolBtn ("Advanced"), ExitBtn,
//   ConnectBtn (its down picture shows a lit lamp) 86 x 24
//   ResetBtn ("HW Reset"), SetToDefaultBtn        28 x 28
//   CorrectTimeBtn                                20 x 19
//   LED_Data, LED_Com, LED_BaudRate               20 x 20  out / lit
//   ValidateLED                                   13 x 26  out / lit: ImageList2's dark state, replaced
//                                                          from ImageList2 by the position messages
//   ImageList2   4 of 13 x 26  fix LED: 0 dark, 1 red, 2 yellow, 3 green
//   ImageList3   3 of 24 x 74  lit signal bar by satellite state: 0 red, 1 violet, 2 green
//   STImageList  3 of 40 x 24  sky icon by satellite state, same colours, on black (black is the
//                              transparent colour; the icon body sits under the ID label drawn at
//                              the icon's top + 4)
//   PauseGlyph   9 x 10        SpeedButton1's glyph, transparent background
//
// The skin's artwork follows the window's own geometry: the sky dome is drawn with SkyProjection
// (centre 203,135, radius 155), the twelve signal columns sit at the channel columns (IDs at
// ColumnX, y 271, 22 x 11; bars at ColumnX - 1, y 193, 24 x 74; value texts between y 175 and 260
// on black), the value boxes under the Lon/Lat/Date/Time labels and the COM port and baud rate
// labels, the black well under DataView (407, 58, 377, 90). The value boxes under the position
// labels are dark (their text is yellow); the COM port and baud rate boxes are yellow (black text);
// the windows of the dial faces behind SpeedText / DirectionText (58, 115, 51, 17) are light.
//
// Skin() draws everything the first time it is called and keeps it; it needs the QApplication (for
// fonts) and the GUI thread.
#include <QImage>

#include <array>

struct TButtonPictures {
  QImage Normal;
  QImage Hover;
  QImage Down;
};

struct TLedPictures {
  QImage Out;  // the LED's normal picture
  QImage Lit;  // its down picture
};

struct TSkin {
  QImage Face;
  QImage SpeedDial;
  QImage CompassDial;

  TButtonPictures CloseBtn, MinBtn;
  TButtonPictures HelpBtn, ToolBtn, ExitBtn, ConnectBtn;
  TButtonPictures ResetBtn, SetToDefaultBtn;
  TButtonPictures CorrectTimeBtn;

  TLedPictures LED_Data, LED_Com, LED_BaudRate;
  TLedPictures ValidateLED;

  std::array<QImage, 4> ImageList2;
  std::array<QImage, 3> ImageList3;
  std::array<QImage, 3> STImageList;

  QImage PauseGlyph;
};

// The program's pictures, drawn once.
const TSkin& Skin();

// Draws a fresh set (what Skin() keeps).
TSkin DrawSkin();
