#pragma once
// The game's sprites by name: icons from the icon font on their shapes, switches, buttons, and the thumbnails
// of the store's and the unlock panel's shapes and hands, added to the engine's sprite catalogue.

#include "content/Palette.h"

void RegisterGameSprites(const Palette& palette);
// Error lines for every image of the loaded scenes whose sprite no entry names; how many there were.
int ReportUnknownSprites();
