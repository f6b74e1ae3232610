#include "run/PopupMotion.h"

#include "platform/GameObject.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/graphics/Camera.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace platform;

namespace {

constexpr Vec2 kAir{0.45f, 0.1f}; // between neighbouring places of the fan
// Columns nearest the spot first, left before right: the spot stands right of the chain.
constexpr std::array<float, 7> kColumns{0.0f, -1.0f, 1.0f, -2.0f, 2.0f, -3.0f, 3.0f};
// Then the gaps between them, for a crowded fan.
constexpr std::array<float, 6> kBetween{-0.5f, 0.5f, -1.5f, 1.5f, -2.5f, 2.5f};
// Rows level with the spot first; those below it serve labels that rise slower than those above.
constexpr std::array<float, 5> kRows{0.0f, 1.0f, -1.0f, 2.0f, -2.0f};
// Once mostly faded, a label may be passed.
constexpr float kShownSeconds = PopupMotion::kLifeSeconds - 0.6f * PopupMotion::kFadeSeconds;
constexpr int kSamples = 12;
// Of a label in the display face on a world canvas, outline included, per unit of its font size.
constexpr float kGlyphWidth = 0.56f / 40.0f;
constexpr float kLineHeight = 0.9f / 40.0f;
constexpr float kScreenMargin = 0.02f; // share of the screen's width kept free at each side
constexpr float kFar = 1e9f;

GameObject* Label(const Transform& popup) {
    return popup.ChildCount() > 0 ? &popup.GetChild(0).gameObject() : nullptr;
}

float HeightAt(const PopupMotion::Path& path, float age) {
    return path.offset.y + path.rise * PopupMotion::RiseAt(age);
}

// What a new label must keep clear of, seen from any place it may take: another label's path or a still picture.
// The times they are compared at, and where the obstacle and the new label's rise are then, do not depend on the
// place, so they are worked out once a placement, on first need, instead of again for every place tried.
struct Obstacle {
    const PopupMotion::Path* label = nullptr; // null for a picture
    float centreX = 0.0f;
    float pictureY = 0.0f;
    float halfWidths = 0.0f;  // half the sum of both widths
    float halfHeights = 0.0f; // and of both heights
    float until = 0.0f;       // how long both show
    bool sampled = false;
    std::array<float, kSamples + 1> risen{};  // the new label's rise at each compared time
    std::array<float, kSamples + 1> height{}; // the obstacle's height then
};

Obstacle LabelObstacle(const PopupMotion::Path& label, Vec2 size) {
    Obstacle made;
    made.label = &label;
    made.centreX = label.offset.x;
    made.halfWidths = (size.x + label.size.x) * 0.5f;
    made.halfHeights = (size.y + label.size.y) * 0.5f;
    made.until = kShownSeconds - std::max(0.0f, label.age);
    return made;
}

Obstacle PictureObstacle(const Rect& picture, Vec2 size) {
    Obstacle made;
    const Vec2 centre = picture.Center();
    made.centreX = centre.x;
    made.pictureY = centre.y;
    made.halfWidths = (size.x + picture.size.x) * 0.5f;
    made.halfHeights = (size.y + picture.size.y) * 0.5f;
    made.until = kShownSeconds;
    return made;
}

void Sample(Obstacle& obstacle, float rise) {
    for (int i = 0; i <= kSamples; ++i) {
        const float t = obstacle.until * static_cast<float>(i) / kSamples;
        const auto at = static_cast<std::size_t>(i);
        obstacle.risen[at] = rise * PopupMotion::RiseAt(t);
        obstacle.height[at] = obstacle.label ? HeightAt(*obstacle.label, obstacle.label->age + t) : obstacle.pictureY;
    }
    obstacle.sampled = true;
}

// How far a new label at `offset` stays from the obstacle while both show: negative by how much they overlap at
// worst.
float Gap(Vec2 offset, float rise, Obstacle& obstacle) {
    const float across = std::abs(offset.x - obstacle.centreX) - obstacle.halfWidths;
    if (across >= 0.0f || obstacle.until <= 0.0f) return kFar;
    if (!obstacle.sampled) Sample(obstacle, rise);
    float least = kFar;
    for (std::size_t i = 0; i <= kSamples; ++i) {
        least = std::min(least, std::abs((offset.y + obstacle.risen[i]) - obstacle.height[i]) - obstacle.halfHeights);
        if (least <= across) return across; // the rest of the samples cannot change the answer
    }
    return std::max(across, least);
}

// The least gap; once it is an overlap no larger than `best`, the first such gap, as a place that overlaps
// and is no better than the best so far is passed over however much it overlaps.
float Gap(Vec2 offset, float rise, std::vector<Obstacle>& obstacles, float best) {
    float least = kFar;
    for (Obstacle& obstacle : obstacles) {
        least = std::min(least, Gap(offset, rise, obstacle));
        if (least < 0.0f && least <= best) return least;
    }
    return least;
}

} // namespace

float PopupMotion::ScaleAt(float age, float strength) {
    float full = 1.0f;
    if (age < kPunchSeconds) {
        const float t = std::max(age, 0.0f) / kPunchSeconds;
        full = kStartScale + (1.0f + kOvershoot - kStartScale) * (1.0f - (1.0f - t) * (1.0f - t));
    } else if (age < kSettleSeconds) {
        const float t = (age - kPunchSeconds) / (kSettleSeconds - kPunchSeconds);
        full = 1.0f + kOvershoot * (1.0f - t);
    }
    return 1.0f + strength * (full - 1.0f);
}

float PopupMotion::AlphaAt(float age) {
    return std::clamp((kLifeSeconds - age) / kFadeSeconds, 0.0f, 1.0f);
}

float PopupMotion::RiseAt(float age) {
    const float t = std::clamp(age / kLifeSeconds, 0.0f, 1.0f);
    return 1.0f - (1.0f - t) * (1.0f - t);
}

Vec2 PopupMotion::LabelSize(std::size_t characters, int fontSize) {
    return Vec2(kGlyphWidth * static_cast<float>(characters), kLineHeight) * static_cast<float>(fontSize) *
           (1.0f + 0.5f * kOvershoot);
}

Vec2 PopupMotion::Place(const Room& room, Vec2 size, float rise, Vec2 cell) {
    // Kept from placement to placement, so a gate's burst of pop-ups allocates nothing once warm.
    static std::vector<Obstacle> obstacles;
    obstacles.clear();
    for (const Path& label : room.labels)
        obstacles.push_back(LabelObstacle(label, size));
    for (const Rect& picture : room.pictures)
        obstacles.push_back(PictureObstacle(picture, size));
    // A label cut by the screen's side reads worse than one that touches another for a moment: off the screen
    // only when no place is on it.
    Vec2 best{0.0f};
    float bestGap = -kFar;
    bool found = false;
    const auto consider = [&](Vec2 offset, bool keepToScreen) {
        const float halfWidth = size.x * 0.5f;
        if (keepToScreen && (offset.x - halfWidth < room.left || offset.x + halfWidth > room.right)) return;
        const float gap = Gap(offset, rise, obstacles, bestGap);
        found = found || gap >= 0.0f;
        if (gap > bestGap) {
            bestGap = gap;
            best = offset;
        }
    };
    for (const bool keepToScreen : {true, false}) {
        for (const float row : kRows)
            for (const float column : kColumns)
                if (!found) consider(Vec2(column, row) * cell, keepToScreen);
        for (const float row : kRows)
            for (const float column : kBetween)
                if (!found) consider(Vec2(column, row) * cell, keepToScreen);
        if (bestGap > -kFar) break;
    }
    return best;
}

// The other labels up, the pictures on the canvas and the screen's sides, from the pop-up's spot.
void PopupMotion::Around(Room& room) const {
    room.labels.clear();
    room.pictures.clear();
    room.left = -kFar;
    room.right = kFar;
    const Transform* canvas = transform().Parent();
    if (!canvas) return;
    const Vec2 spot{transform().LocalPosition()};
    for (int i = 0; i < canvas->ChildCount(); ++i) {
        const GameObject& sibling = canvas->GetChild(i).gameObject();
        if (&sibling == &gameObject() || !sibling.ActiveSelf()) continue;
        if (const auto* other = sibling.GetComponent<PopupMotion>()) {
            room.labels.push_back(other->path_);
        } else if (const auto* picture = sibling.GetComponent<Image>(); picture && picture->Enabled()) {
            const auto& rect = *sibling.GetComponent<RectTransform>();
            Rect local = rect.LocalRect();
            local.min += Vec2(sibling.transform().LocalPosition()) - spot;
            room.pictures.push_back(local);
        }
    }
    const Camera* camera = Camera::Main();
    if (!camera || Screen::Width() <= 0) return;
    // Along the canvas's x, the screen's sides are a straight run from the spot.
    const Vec3 local = transform().LocalPosition();
    const Camera::Eye eye = camera->CurrentEye();
    const float x0 = camera->WorldToScreenPoint(canvas->TransformPoint(local), eye).x;
    const float perUnit = camera->WorldToScreenPoint(canvas->TransformPoint(local + kVecRight), eye).x - x0;
    if (std::abs(perUnit) < 1e-3f) return;
    const float width = static_cast<float>(Screen::Width());
    const float margin = kScreenMargin * width;
    room.left = std::min((margin - x0) / perUnit, (width - margin - x0) / perUnit);
    room.right = std::max((margin - x0) / perUnit, (width - margin - x0) / perUnit);
}

void PopupMotion::Show(float rise) {
    GameObject* label = Label(transform());
    if (!label) return;
    const Text* text = label->GetComponent<Text>();
    const int fontSize = text ? text->fontSize : 40;
    path_ = {{0.0f, 0.0f}, LabelSize(text ? text->text.size() : 3, fontSize), rise, 0.0f};
    // The fan's places are as wide as a "+$2".
    // Kept from show to show, so a gate's burst of pop-ups allocates nothing once warm.
    static Room room;
    Around(room);
    path_.offset = Place(room, path_.size, rise, LabelSize(3, fontSize) + kAir);
    if (auto* rect = label->GetComponent<RectTransform>()) {
        rect->anchoredPosition = path_.offset;
        rect->Refresh();
    }
    if (text && outlineAlpha_ < 0.0f) outlineAlpha_ = text->outline.w;
    Apply();
}

void PopupMotion::Update() {
    path_.age += Time::DeltaTime();
    Apply();
}

void PopupMotion::Apply() {
    // The label and its text are looked up once, not every frame the pop-up is up.
    GameObject* label = label_.Get();
    if (!label) {
        label = Label(transform());
        if (!label) return;
        label_ = label;
        text_ = label->GetComponent<Text>();
    }
    // Still once the punch has settled: an unchanged scale is not written again.
    const Vec3 scale(ScaleAt(path_.age, Tween::punchStrength));
    if (label->transform().LocalScale() != scale) label->transform().SetLocalScale(scale);
    if (Text* text = text_.Get()) {
        const float alpha = AlphaAt(path_.age);
        text->color.w = alpha;
        text->outline.w = std::max(outlineAlpha_, 0.0f) * alpha;
    }
}
