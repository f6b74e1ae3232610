#pragma once
// How a price pop-up moves while it is up: its label punches in, stands at its own place in a fan and fades out
// before the pop-up is freed. The place is chosen when it shows, knowing how far it will rise: one whose path up
// keeps clear of the other labels' paths, of the pictures on the pop-ups' canvas (the cash counter) and of the
// screen's sides.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/ui/Rect.h"

#include <vector>

namespace platform {
class Text;
}

class PopupMotion : public platform::Component {
public:
    static constexpr float kPunchSeconds = 0.12f;
    static constexpr float kSettleSeconds = 0.24f;
    static constexpr float kLifeSeconds = 1.0f;
    static constexpr float kFadeSeconds = 0.25f;
    static constexpr float kStartScale = 0.6f;
    static constexpr float kOvershoot = 0.2f; // at its peak the label is a fifth larger than at rest

    // A label on its way up, in the canvas's units from the pop-ups' spot.
    struct Path {
        platform::Vec2 offset{0.0f}; // the label's centre from the pop-up when it showed
        platform::Vec2 size{0.0f};
        float rise = 0.0f; // how far the pop-up goes up over its life
        float age = 0.0f;
    };
    // What a new label must keep clear of.
    struct Room {
        std::vector<Path> labels;
        std::vector<platform::Rect> pictures;
        float left = -1e9f, right = 1e9f; // the screen's sides
    };

    // Starts the motion again for a pop-up that will rise `rise` over its life.
    void Show(float rise);
    void Update() override;

    // The label's scale `age` seconds after it showed; `strength` scales the punch (the reduced-motion option).
    static float ScaleAt(float age, float strength);
    static float AlphaAt(float age);
    // Share of its rise the pop-up has made at `age` (its move eases out).
    static float RiseAt(float age);
    // The first place of the fan (a grid of `cell`s around the spot) where a label of `size` rising `rise` never
    // covers anything in `room` while it shows; with none free, the place that comes closest.
    static platform::Vec2 Place(const Room& room, platform::Vec2 size, float rise, platform::Vec2 cell);
    // The size a label of `characters` at `fontSize` takes on the canvas, at the top of its punch.
    static platform::Vec2 LabelSize(std::size_t characters, int fontSize);

private:
    void Apply();
    void Around(Room& room) const;

    Path path_;
    platform::ObjectRef label_;
    platform::Ref<platform::Text> text_;
    float outlineAlpha_ = -1.0f; // the template's own, read on the first show
};
