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

    DonutLayer() = default;
    DonutLayer(const DonutLayer&) = default;
    // Arguments in the piece set-up's order: pine comes before banana, unlike the fields.
    DonutLayer(bool bottomJuice, bool topJuice, bool nuts, bool strawberry, bool strawberryCream, bool bunties,
               bool sprinkles, bool cherry, bool pine, bool banana, bool plate)
        : hasBottomJuice(bottomJuice), hasTopJuice(topJuice), hasNuts(nuts), hasStrawberry(strawberry),
          hasStrawberryCream(strawberryCream), hasBunties(bunties), hasSprinkles(sprinkles), hasCherry(cherry),
          hasBanana(banana), hasPine(pine), hasPlate(plate) {}
};

using DonutLayerRef = std::shared_ptr<DonutLayer>;
