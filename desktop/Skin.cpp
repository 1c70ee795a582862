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
  return skin;
}

const TSkin& Skin() {
  static const TSkin skin = DrawSkin();
  return skin;
}
