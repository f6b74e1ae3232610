#include "content/SideProps.h"

#include "content/FinishAreas.h"
#include "content/SceneKit.h"
#include "platform/graphics/Camera.h"

#include <algorithm>
#include <array>
#include <string>

using namespace platform;

namespace {

constexpr float kSideX = 8.3f; // just beyond the track's edge
constexpr float kScale = 1.3f;
constexpr float kSpacing = 10.0f; // between props on one side
constexpr float kFirstZ = 6.0f;
constexpr std::array<const char*, 3> kKinds{"prop_lollipop", "prop_bush", "prop_fence"};
// The ground the props stand on: a wide bank on each side of the track, a little below its top so the track reads
// as a raised path, and running on past the finish into the fog. Beside the track, never under it, so it covers
// only the sky it replaces.
constexpr float kTrackHalfWidth = 6.0f;
constexpr float kBankWidth = 200.0f;
constexpr float kBankHeight = -0.15f;
constexpr float kBankBehind = 40.0f;
constexpr float kBankBeyond = 400.0f;

void Banks(GameObject& parent, float length, const SceneMaterials& m) {
    const float span = length + kBankBeyond;
    for (const float side : {-1.0f, 1.0f})
        kit::MeshChild(parent, side < 0.0f ? "GroundLeft" : "GroundRight", "plane", m.ground,
                       {side * (kTrackHalfWidth + kBankWidth * 0.5f), kBankHeight, span * 0.5f},
                       {kBankWidth, 1.0f, span});
    // Behind the track's start, where the menu's camera looks down past the hand.
    const float across = 2.0f * (kTrackHalfWidth + kBankWidth);
    kit::MeshChild(parent, "GroundBehind", "plane", m.ground, {0.0f, kBankHeight, -kBankBehind * 0.5f},
                   {across, 1.0f, kBankBehind});
}

} // namespace

void NearbyProps::IndexChildren() {
    Transform& props = transform();
    alongTrack_.clear();
    alongTrack_.reserve(static_cast<std::size_t>(props.ChildCount()));
    for (int i = 0; i < props.ChildCount(); ++i) {
        Transform& prop = props.GetChild(i);
        alongTrack_.emplace_back(prop.LocalPosition().z, i);
        prop.gameObject().SetActive(false);
    }
    std::sort(alongTrack_.begin(), alongTrack_.end());
    firstNear_ = endNear_ = 0;
    indexed_ = true;
}

void NearbyProps::Update() {
    const Camera* camera = Camera::Main();
    if (!camera) return;
    if (!indexed_) IndexChildren();
    Transform& props = transform();
    const float eye = props.InverseTransformPoint(camera->transform().Position()).z;
    const auto byZ = [](const std::pair<float, int>& entry, float z) { return entry.first < z; };
    const auto zBefore = [](float z, const std::pair<float, int>& entry) { return z < entry.first; };
    // Strictly within reach: past `behind` and short of `ahead`.
    const auto begin = alongTrack_.begin();
    const auto first =
        static_cast<std::size_t>(std::upper_bound(begin, alongTrack_.end(), eye - behind, zBefore) - begin);
    const auto end = static_cast<std::size_t>(std::lower_bound(begin, alongTrack_.end(), eye + ahead, byZ) - begin);
    const std::size_t endNow = std::max(first, end);
    // Walks only the entries of [from, to) outside [keepFrom, keepTo), in order: those that changed sides.
    const auto setOutside = [&](std::size_t from, std::size_t to, std::size_t keepFrom, std::size_t keepTo, bool on) {
        for (std::size_t i = from; i < std::min(to, keepFrom); ++i)
            props.GetChild(alongTrack_[i].second).gameObject().SetActive(on);
        for (std::size_t i = std::max(from, keepTo); i < to; ++i)
            props.GetChild(alongTrack_[i].second).gameObject().SetActive(on);
    };
    setOutside(firstNear_, endNear_, first, endNow, false);
    setOutside(first, endNow, firstNear_, endNear_, true);
    firstNear_ = first;
    endNear_ = endNow;
}

GameObject& BuildSideProps(GameObject& parent, float length, const SceneMaterials& m) {
    Banks(parent, length, m);
    GameObject& props = kit::Child(parent, "Props");
    props.AddComponent<NearbyProps>();
    const float end = length - kFinishAreaLength;
    int count = 0;
    for (const float side : {-1.0f, 1.0f}) {
        // The right side starts half a step later, so the two sides never mirror each other.
        const float first = kFirstZ + (side > 0.0f ? kSpacing * 0.5f : 0.0f);
        for (float z = first; z < end; z += kSpacing, ++count) {
            const std::size_t kind = static_cast<std::size_t>(count * 7 + (side > 0.0f ? 1 : 0)) % kKinds.size();
            const MaterialRef& colour = m.props.at(static_cast<std::size_t>(count) % m.props.size());
            GameObject& prop = kit::MeshChild(props, "Prop" + std::to_string(count), kKinds[kind], colour,
                                              {side * kSideX, 0.0f, z}, Vec3(kScale));
            // Each faces the track a little, so lollipops and fences are seen from the camera's side.
            prop.transform().SetLocalEulerAngles({0.0f, side * -20.0f, 0.0f});
        }
    }
    return props;
}
