/*
 * Builds the two faces of the fail panel, one offering a revive and one a restart, and wires them
 * to a FailLevel component added to the same panel. The component is created first because each
 * face builder writes references to its own objects into it. Button presses go by operation name
 * to the manager object, not to the panel. Both faces are left hidden, so showing one is up to
 * other code.
 */
#include "content/FailScreen.h"

#include "content/UiKit.h"
#include "meta/FailLevel.h"
#include "platform/Operations.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <memory>
#include <string>

using namespace platform;

namespace {

using uikit::kButtonSize;
using uikit::kWhite;

using uikit::Element;
using uikit::Label;
using uikit::Picture;

constexpr Vec4 kTrackColour{1.0f, 1.0f, 1.0f, 0.3f};
constexpr Vec4 kFillColour{0.3f, 0.9f, 0.4f, 1.0f};
GameObject& PushButton(GameObject& parent, std::string name, std::string caption, GameObject& manager,
                       std::string operation, Vec2 position) {
    return uikit::PushButton(parent, std::move(name), std::move(caption), position,
                             Operations::Bind(manager, std::move(operation)), {.captionName = "Label"});
}

// The revive control's attention loop; the offer only switches it on and off.
std::shared_ptr<const AnimatorController> AttentionLoop() {
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState({"Attention", 0.8f, true});
    return controller;
}

void ReviveFace(FailLevel& fail, GameObject& panel, GameObject& manager) {
    GameObject& face = Element(panel, "RevivePanel", {}, {1080.0f, 1200.0f});
    Label(face, "Label", "Continue?", {0.0f, 250.0f}, 56);
    Image& track = Picture(face, "Timer", {0.0f, 80.0f}, {600.0f, 40.0f}, kTrackColour);
    Image& fill = Picture(track.gameObject(), "Fill", {}, {600.0f, 40.0f}, kFillColour);
    // A filled image can be drawn in part, so the countdown needs no resizing; the fill lies
    // exactly over its equally large track.
    fill.type = ImageType::Filled;
    GameObject& control = Element(face, "Revive", {0.0f, -200.0f}, kButtonSize);
    Picture(control, "Icon", {-250.0f, 0.0f}, {110.0f, 70.0f}, kWhite, "watch_ad");
    PushButton(control, "ReviveButton", "Revive", manager, "GameManager.Revive", {});
    fail.revivePanel = face;
    fail.reviveFill = fill;
    fail.reviveBtn = control;
    // The animator sits on the control, the common parent of the icon and the button, so it can
    // move both together.
    fail.reviveBtnAnimator = control.AddComponent<Animator>(AttentionLoop());
}

void GameOverFace(FailLevel& fail, GameObject& panel, GameObject& manager) {
    GameObject& face = Element(panel, "GameOverPanel", {}, {1080.0f, 1200.0f});
    Label(face, "Label", "Game over", {0.0f, 250.0f}, 56);
    PushButton(face, "Restart", "Restart", manager, "GameManager.Restart", {0.0f, -450.0f});
    fail.gameOverPanel = face;
}

} // namespace

FailLevel& BuildFailScreen(GameObject& panel, GameObject& manager) {
    auto& fail = panel.AddComponent<FailLevel>();
    ReviveFace(fail, panel, manager);
    GameOverFace(fail, panel, manager);
    // Hiding comes last because the two calls above set these references; before them there is no
    // face to reach.
    fail.revivePanel->SetActive(false);
    fail.gameOverPanel->SetActive(false);
    return fail;
}
