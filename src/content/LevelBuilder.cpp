/*
 * Turns layouts into level objects, adding decor, floor, items and finish in an order that fixes
 * their child indices. A failing item is reported upwards as a LayoutError that names it, and the
 * loop over the layouts catches that, so one bad layout costs only its own level.
 */
#include "content/LevelBuilder.h"

#include "content/NarrowScreenFit.h"
#include "content/NearbyItems.h"
#include "content/SceneKit.h"
#include "content/SideProps.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/ui/Text.h"
#include "run/Tags.h"

#include <exception>
#include <sstream>
#include <string>

using namespace platform;

namespace {

constexpr float kFloorWidth = 12.0f;
const Vec3 kHintAt{0.0f, 2.0f, 7.0f};
constexpr int kHintFontSize = 30;
constexpr std::size_t kHintLineLength = 26;            // characters: the track's width at the hint's distance
constexpr Vec4 kHintColour{0.45f, 0.15f, 0.35f, 1.0f}; // dark berry on the light track

// Breaks a text into lines at spaces, none longer than `width` unless one word is.
std::string Wrapped(const std::string& text, std::size_t width) {
    std::string result, line, word;
    std::istringstream words(text);
    while (words >> word) {
        // The 1 is the joining space. At width 26, a line of 20 takes a word of 5 but not one of
        // 6. The empty check keeps an overlong word from leaving a blank line before it.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            result += line + '\n';
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    return result + line;
}

// The box is centred at half the length, so it runs from z 0 to the track's end, with its top at y
// 0.
void Floor(GameObject& level, float length, const SceneMaterials& m) {
    GameObject& floor = kit::MeshChild(level, std::string(Name::Floor), "floor", m.floor);
    // Only its far end matters (the track's length); it never takes part in contacts.
    auto& box = floor.AddComponent<BoxCollider>(Vec3{0.0f, -0.5f, length * 0.5f}, Vec3{kFloorWidth, 1.0f, length});
    box.SetEnabled(false);
    floor.GetComponent<MeshRenderer>()->fitToCollider = true;
}

} // namespace

GameObject& BuildLevel(GameObject& parent, const LevelLayout& layout, const TrackContext& context) {
    GameObject& level = kit::Child(parent, layout.name);
    level.SetActive(false);
    GameObject& decor = kit::Child(level, "Decor");
    // Sits 10 units before the end, at z 90 on a track of 100, and stays inactive so that its
    // effect plays once something enables it.
    kit::Inactive(kit::Child(decor, "FinishReward", {0.0f, 3.0f, layout.length - 10.0f}))
        .AddComponent<ParticleEffect>()
        .playOnEnable = true;
    Floor(level, layout.length, context.materials);
    if (!layout.hint.empty()) {
        // Over the track ahead of the start, where the level menu looks and the run begins.
        Text& hint = kit::Child(decor, "Hint", kHintAt).AddComponent<Text>();
        hint.text = Wrapped(layout.hint, kHintLineLength);
        hint.fontSize = kHintFontSize;
        hint.color = kHintColour;
        hint.gameObject().AddComponent<NarrowScreenFit>();
    }
    BuildSideProps(decor, layout.length, context.materials);
    GameObject& items = kit::Child(level, "Items");
    items.AddComponent<NearbyItems>();
    for (std::size_t i = 0; i < layout.items.size(); ++i) {
        try {
            BuildTrackItem(items, layout.items[i], context);
        } catch (const std::exception& e) {
            // The half-built level is removed before throwing, so the holder keeps only complete
            // ones.
            World::current->DestroyImmediate(level);
            // The item number counts from 0, as in the layout's list.
            throw LayoutError(layout.name + " item " + std::to_string(i) + " (" + ItemTypeName(layout.items[i].type) +
                              "): " + e.what());
        }
    }
    BuildFinishArea(level, layout, context.materials, context.animations);
    return level;
}

void BuildLevels(GameObject& holder, const std::vector<LevelLayout>& layouts, const TrackContext& context) {
    for (const LevelLayout& layout : layouts) {
        try {
            BuildLevel(holder, layout, context);
        } catch (const LayoutError& e) {
            // Later levels close the gap: if the second of three layouts fails, the third becomes
            // child 1 of a holder that started empty.
            Log::Error("Level left out: {}", e.what());
        }
    }
}
