/*
 * Makes one scene's materials, with colours looked up by name in a palette loaded afresh for each
 * call. The lists are filled in a fixed order because their entries are told apart by index. A
 * name the palette lacks still yields a material, in grey.
 */
#include "content/SceneMaterials.h"

#include "content/Palette.h"

#include <array>
#include <string>

using namespace platform;

namespace {

constexpr int kHandSkins = 6;
constexpr Vec4 kCapShade{0.8f, 0.8f, 0.8f, 1.0f};
constexpr float kTrailAlpha = 0.5f;

} // namespace

SceneMaterials SceneMaterials::Make() {
    const Palette palette = Palette::Load();
    const auto named = [&palette](const std::string& name) { return MakeMaterial(name, palette.Colour(name)); };
    SceneMaterials m;
    // The position here is the juice index: "Juice_Fried" must stay second, as entry 1 doubles as
    // the fried look.
    for (const char* name : {"Juice_Strawberry", "Juice_Fried", "Juice_Orange", "Juice_Lime", "Juice_Blueberry",
                             "Juice_Grape", "Cream_Yellow", "Cream_Pink"})
        m.donut.push_back(named(name));
    m.dough = {named("Dough_Plain"), named("Dough_Fried")};
    for (int i = 0; i < kHandSkins; ++i) {
        const std::string number = std::to_string(i);
        const Vec4 skin = palette.Colour("Hand_" + number);
        m.hand.push_back(MakeMaterial("Hand_" + number, skin));
        // Shading multiplies channel by channel: a red of 0.5 becomes 0.4, while alpha is
        // multiplied by 1 and stays.
        m.handCap.push_back(MakeMaterial("HandCap_" + number, skin * kCapShade));
        // The trail takes the skin's red, green and blue but replaces its alpha.
        m.handTrail.push_back(MakeMaterial("HandTrail_" + number, Vec4{skin.x, skin.y, skin.z, kTrailAlpha}));
    }
    // The boxes take colours (i + 1) mod (count - 1): the last one is never used.
    m.blocks = {named("Block_Pink"), named("Block_Mint"), named("Block_Lemon"), named("Block_Lavender"),
                named("Block_Peach")};
    m.props = {named("Prop_Pink"), named("Prop_Mint"), named("Prop_Lemon"), named("Prop_Lavender")};
    m.floor = named("Floor");
    m.ground = named("Ground");
    m.obstacle = named("Obstacle");
    m.drop = named("Drop");
    m.gate = named("Gate");
    m.cash = named("Cash");
    m.magnet = named("Magnet");
    m.stand = named("Stand");
    m.cake = named("Cake");
    m.character = named("Character");
    m.board = named("Board");
    m.cakeBoard = named("Cake_Board");
    m.palette = palette;
    return m;
}
