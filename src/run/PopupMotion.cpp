#include "run/PopupMotion.h"

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>

using namespace platform;

namespace {

constexpr int kPerRow = 5;
constexpr float kColumnStep = 2.0f; // wider than a "+$2" label at the top of its punch, seen near
constexpr float kRowStep = 1.0f;

GameObject* Label(const Transform& popup) {
    return popup.ChildCount() > 0 ? &popup.GetChild(0).gameObject() : nullptr;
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

Vec2 PopupMotion::FanOffset(int slot) {
    const int column = slot % kPerRow;
    const int row = slot / kPerRow;
    // Left first: the pop-ups' spot stands right of the chain, so the fan keeps to the screen.
    const float side = column % 2 == 1 ? -1.0f : 1.0f;
    const float steps = static_cast<float>((column + 1) / 2);
    const float rowShift = row % 2 == 1 ? 0.5f * kColumnStep : 0.0f;
    return {side * steps * kColumnStep + rowShift, kRowStep * static_cast<float>(row)};
}

void PopupMotion::Show(int slot) {
    age_ = 0.0f;
    GameObject* label = Label(transform());
    if (!label) return;
    if (auto* rect = label->GetComponent<RectTransform>()) {
        rect->anchoredPosition = FanOffset(std::max(slot, 0));
        rect->Refresh();
    }
    if (auto* text = label->GetComponent<Text>(); text && outlineAlpha_ < 0.0f) outlineAlpha_ = text->outline.w;
    Apply();
}

void PopupMotion::Update() {
    age_ += Time::DeltaTime();
    Apply();
}

void PopupMotion::Apply() {
    GameObject* label = Label(transform());
    if (!label) return;
    label->transform().SetLocalScale(Vec3(ScaleAt(age_, Tween::punchStrength)));
    if (auto* text = label->GetComponent<Text>()) {
        const float alpha = AlphaAt(age_);
        text->color.w = alpha;
        text->outline.w = std::max(outlineAlpha_, 0.0f) * alpha;
    }
}
