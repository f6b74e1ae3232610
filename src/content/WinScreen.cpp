#include "content/WinScreen.h"

#include "content/UiKit.h"
#include "meta/WinMultiplier.h"
#include "meta/WinPointerCurved.h"
#include "platform/Operations.h"
#include "platform/Time.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/AdsButton.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

using namespace platform;

namespace {

using uikit::kButtonColour;
using uikit::kWhite;

using uikit::Element;
using uikit::Picture;

constexpr Vec4 kAdButtonColour{0.3f, 0.75f, 0.3f, 1.0f};

// The pointer swings over the multiplier scale, whose left end is at the pointer's x = 450 and which is seven
// zones of 130 wide; one pass of the clip goes there and back.
constexpr float kScaleStart = 450.0f;
constexpr float kZoneWidth = 130.0f;
constexpr int kZones = 7;
constexpr float kScaleWidth = kZoneWidth * kZones;
constexpr float kSwingSeconds = 2.0f;
constexpr float kScaleY = 250.0f;

// Eased at both ends, as a swinging pointer is.
float SwingX(float seconds) {
    const float phase = 2.0f * std::numbers::pi_v<float> * seconds / kSwingSeconds;
    return kScaleStart + kScaleWidth * 0.5f * (1.0f - std::cos(phase));
}

// When, on its way out, the pointer is `distance` along the scale.
float OutwardTimeAt(float distance) {
    return kSwingSeconds / (2.0f * std::numbers::pi_v<float>)*std::acos(1.0f - 2.0f * distance / kScaleWidth);
}

float ZoneMiddle(int zone) {
    return kScaleStart + kZoneWidth * (static_cast<float>(zone) + 0.5f);
}

AnimationEvent ZoneEntered(float time, int zone) {
    return {time, "Muptiplier", Json::array({WinMultiplier::MultiplierAt(ZoneMiddle(zone))})};
}

// One event for every zone boundary the pointer crosses, out and back.
std::shared_ptr<const AnimatorController> SwingController() {
    AnimationClip swing{"Swing", kSwingSeconds, true, {ZoneEntered(0.0f, 0)}};
    for (int boundary = 1; boundary < kZones; ++boundary) {
        const float out = OutwardTimeAt(kZoneWidth * static_cast<float>(boundary));
        swing.events.push_back(ZoneEntered(out, boundary));
        swing.events.push_back(ZoneEntered(kSwingSeconds - out, boundary - 1));
    }
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState(std::move(swing));
    return controller;
}

// The swing's pose: the pointer's place follows its clip, and stands still while the animator is off. The
// animator steps after Update, so the pointer goes where this frame's step takes the clip: its place and the
// zone events agree at every frame's end.
class PointerSwing : public Component {
public:
    void Update() override {
        const Animator* swing = gameObject().GetComponent<Animator>();
        RectTransform* rect = gameObject().GetComponent<RectTransform>();
        if (!swing || !rect) return;
        const float step = swing->IsActiveAndEnabled() ? Time::DeltaTime() : 0.0f;
        rect->anchoredPosition.x = SwingX(swing->StateTime() + step);
    }
};

Text& Label(GameObject& parent, std::string name, std::string text, Vec2 position, int fontSize) {
    return uikit::Label(parent, std::move(name), std::move(text), position, fontSize, {600.0f, 90.0f});
}

GameObject& Control(GameObject& panel, std::string name, std::string caption, std::string operation, OperationArgs args,
                    Vec2 position, Vec4 colour = kButtonColour) {
    return uikit::PushButton(panel, std::move(name), std::move(caption), position,
                             Operations::Bind(panel, std::move(operation), std::move(args)),
                             {.size = {420.0f, 120.0f}, .colour = colour});
}

void Scale(GameObject& panel) {
    GameObject& scale = Element(panel, "Scale", {0.0f, kScaleY}, {kScaleWidth, 100.0f});
    for (int zone = 0; zone < kZones; ++zone) {
        const int multiplier = WinMultiplier::MultiplierAt(ZoneMiddle(zone));
        const float x = (static_cast<float>(zone) + 0.5f) * kZoneWidth - kScaleWidth * 0.5f;
        Image& cell = Picture(scale, "x" + std::to_string(multiplier), {x, 0.0f}, {kZoneWidth - 6.0f, 100.0f},
                              WinMultiplier::ZoneColour(multiplier), "multiplier_zone");
        uikit::Label(cell.gameObject(), "Label", "x" + std::to_string(multiplier), {}, 40, {kZoneWidth - 16.0f, 90.0f});
    }
}

// The track's origin lies 450 left of the scale's left end, so the pointer's x reads as the scale expects.
Image& Pointer(GameObject& panel, WinMultiplier& screen) {
    GameObject& track = Element(panel, "PointerTrack", {-kScaleWidth * 0.5f - kScaleStart, kScaleY}, {0.0f, 0.0f});
    Image& pointer = Picture(track, "Pointer", {kScaleStart, 70.0f}, {90.0f, 150.0f}, kWhite, "win_pointer");
    pointer.gameObject().AddComponent<Animator>(SwingController());
    pointer.gameObject().AddComponent<WinPointerCurved>()._Pannel = screen;
    pointer.gameObject().AddComponent<PointerSwing>();
    return pointer;
}

void Amounts(GameObject& panel, WinMultiplier& screen) {
    GameObject& amounts = Element(panel, "Amounts", {0.0f, 0.0f}, {1080.0f, 400.0f});
    screen.currentCoinsText = Label(amounts, "PlainAmount", "0", {0.0f, -60.0f}, 48);
    GameObject& reward = Element(amounts, "Reward", {0.0f, 60.0f}, {600.0f, 120.0f});
    Picture(reward, "RewardIcon", {-160.0f, 0.0f}, {90.0f, 90.0f}, kWhite, "coin");
    screen.multiplyCoinsText = Label(reward, "MultipliedAmount", "0", {40.0f, 0.0f}, 72);
}

} // namespace

void BuildWinScreen(GameObject& panel) {
    auto& screen = panel.AddComponent<WinMultiplier>();
    Scale(panel);
    Image& pointer = Pointer(panel, screen);
    screen._pointer = pointer;
    screen._imgPos = pointer.gameObject().GetComponent<RectTransform>();
    Amounts(panel, screen);
    Control(panel, "Stop", "Stop", "WinMultiplier.StopPointer", Json::array(), {0.0f, -250.0f});
    // Usable only while a rewarded ad is ready.
    AdsButton::AddTo(Control(panel, "WatchAd", "Watch ad", "WinMultiplier.WatchVideo", Json::array({1}),
                             {0.0f, -420.0f}, kAdButtonColour));
    Control(panel, "NoThanks", "No thanks", "WinMultiplier.GetCoins", Json::array(), {0.0f, -590.0f});
}
