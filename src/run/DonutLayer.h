#pragma once
// The decoration record of a piece: shared by reference, so a replacement piece shows the same decorations.

#include <memory>

struct DonutLayer {
    bool hasBottomJuice = false;
    bool hasTopJuice = false;
    bool hasNuts = false;
    bool hasStrawberry = false;
    bool hasStrawberryCream = false;
    bool hasBunties = false;
    bool hasSprinkles = false;
    bool hasCherry = false;
    bool hasBanana = false;
    bool hasPine = false;
    bool hasPlate = false;
};

using DonutLayerRef = std::shared_ptr<DonutLayer>;
