#include "desktop/Skin.h"

#include "desktop/SkinArt.h"

TSkin DrawSkin() {
  TSkin skin;
  skin.Face = skin_art::DrawSkinFace();
  skin.SpeedDial = skin_art::DrawSpeedDial();
  skin.CompassDial = skin_art::DrawCompassDial();
  skin_art::DrawButtons(skin);
  skin_art::DrawLeds(skin);
  skin_art::DrawImageLists(skin);
  // Lit before any position message has chosen its picture: the dark state, never a fix's green.
  skin.ValidateLED.Lit = skin.ImageList2[0];
  return skin;
}

const TSkin& Skin() {
  static const TSkin skin = DrawSkin();
  return skin;
}
