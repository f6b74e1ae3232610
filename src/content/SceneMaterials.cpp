#include "content/SceneMaterials.h"

#include <array>
#include <string>

using namespace platform;

namespace {

constexpr int kHandSkins = 6;

Vec4 Rgb(int r, int g, int b) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, 1.0f};
}

} // namespace

SceneMaterials SceneMaterials::Make() {
    SceneMaterials m;
    const std::array<std::pair<const char*, Vec4>, 8> juices{{
        {"Juice_Strawberry", Rgb(236, 64, 122)},
        {"Juice_Fried", Rgb(150, 88, 40)},
        {"Juice_Orange", Rgb(255, 152, 0)},
        {"Juice_Lime", Rgb(139, 195, 74)},
        {"Juice_Blueberry", Rgb(63, 81, 181)},
        {"Juice_Grape", Rgb(142, 36, 170)},
        {"Cream_Yellow", Rgb(255, 235, 59)},
        {"Cream_Pink", Rgb(248, 187, 208)},
    }};
    for (const auto& [name, colour] : juices)
        m.donut.push_back(MakeMaterial(name, colour));
    m.dough = {MakeMaterial("Dough_Plain", Rgb(240, 200, 140)), MakeMaterial("Dough_Fried", Rgb(150, 88, 40))};

    const std::array<Vec4, kHandSkins> skins{Rgb(255, 205, 170), Rgb(141, 85, 36),   Rgb(120, 200, 255),
                                             Rgb(160, 255, 160), Rgb(255, 120, 200), Rgb(255, 224, 189)};
    for (int i = 0; i < kHandSkins; ++i) {
        const std::string number = std::to_string(i);
        const Vec4 skin = skins[static_cast<std::size_t>(i)];
        m.hand.push_back(MakeMaterial("Hand_" + number, skin));
        m.handCap.push_back(MakeMaterial("HandCap_" + number, skin * Vec4{0.8f, 0.8f, 0.8f, 1.0f}));
        m.handTrail.push_back(MakeMaterial("HandTrail_" + number, Vec4{skin.x, skin.y, skin.z, 0.5f}));
    }
    m.blocks = {MakeMaterial("Block_Pink", Rgb(255, 128, 171)), MakeMaterial("Block_Mint", Rgb(128, 222, 234)),
                MakeMaterial("Block_Lemon", Rgb(255, 241, 118))};
    m.floor = MakeMaterial("Floor", Rgb(250, 250, 250));
    m.obstacle = MakeMaterial("Obstacle", Rgb(244, 67, 54));
    m.drop = MakeMaterial("Drop", Rgb(96, 125, 139));
    m.gate = MakeMaterial("Gate", Vec4{0.4f, 0.8f, 1.0f, 0.6f});
    m.cash = MakeMaterial("Cash", Rgb(76, 175, 80));
    m.magnet = MakeMaterial("Magnet", Rgb(229, 57, 53));
    m.stand = MakeMaterial("Stand", Rgb(121, 85, 72));
    m.cake = MakeMaterial("Cake", Rgb(255, 183, 197));
    m.character = MakeMaterial("Character", Rgb(255, 202, 40));
    m.board = MakeMaterial("Board", Rgb(33, 33, 33));
    return m;
}
