#pragma once
// The materials of one game scene, made once and shared by the templates and the managers that switch them;
// their colours come from the palette file.

#include "content/Palette.h"
#include "platform/graphics/Material.h"

#include <vector>

struct SceneMaterials {
    // Juice colours by index; entry 1 is also the fried look.
    std::vector<platform::MaterialRef> donut;
    // 0 the plain dough, 1 fried.
    std::vector<platform::MaterialRef> dough;
    // One entry per hand skin.
    std::vector<platform::MaterialRef> hand, handCap, handTrail;
    std::vector<platform::MaterialRef> blocks; // multiplier boxes at the finish
    std::vector<platform::MaterialRef> props;  // the side props' candy colours
    platform::MaterialRef floor, ground, obstacle, drop, gate, cash, magnet, stand, cake, cakeBoard, character, board;
    // For looks made per template ("Dounut_Star_Glaze").
    Palette palette;

    static SceneMaterials Make();
};
