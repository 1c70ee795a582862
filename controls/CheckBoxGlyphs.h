#pragma once
// The check box's built-in glyphs, 19 x 14, one per state: a sunken white box with a black check,
// empty, or with a gray check on gray. The right and bottom margins are in the glyph's transparent
// colour (its bottom-left pixel), which the check box replaces by its own colour.
#include <QImage>

#include "controls/BtChkBoxLogic.h"

QImage BuiltInCheckGlyph(TCheckBoxState state);
