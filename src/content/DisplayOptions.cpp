/*
 * Reads two stored switches and pushes them into the camera shake, the tweens and the UI, after
 * which Start and both toggles set the icons from the same keys, so the component holds no copy of
 * its own.
 */
#include "content/DisplayOptions.h"

#include "camera/CameraShake.h"
#include "data/StoredKeys.h"
#include "meta/SettingsSwitch.h"
#include "platform/Operations.h"
#include "platform/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiSystem.h"

using namespace platform;

namespace {

void Flip(const Keys::StoredInt& key) {
    // Any nonzero value counts as on, so a stored 2 flips to 0 and then to 1.
    key.Set(key.Get() != 0 ? 0 : 1);
}

} // namespace

void DisplayOptions::Apply() {
    const bool reducedMotion = Keys::ReducedMotion.Get() != 0;
    CameraShake::reducedMotion = reducedMotion;
    Tween::punchStrength = reducedMotion ? kReducedPunch : 1.0f;
    // Without a UI system the text scale is left alone, while the shake and the punches are
    // already set.
    if (UiSystem* ui = UiSystem::Find()) ui->textScale = Keys::LargeText.Get() != 0 ? kLargeTextScale : 1.0f;
}

void DisplayOptions::Start() {
    Apply();
    ShowSwitches();
}

void DisplayOptions::ToggleReducedMotion() {
    Flip(Keys::ReducedMotion);
    Apply();
    ShowSwitches();
}

void DisplayOptions::ToggleLargeText() {
    Flip(Keys::LargeText);
    Apply();
    ShowSwitches();
}

void DisplayOptions::ShowSwitches() const {
    ShowSwitch(reducedMotionImage, Keys::ReducedMotion.Get() != 0);
    ShowSwitch(largeTextImage, Keys::LargeText.Get() != 0);
}

void DisplayOptions::RegisterOperations() {
    Operations::For<DisplayOptions>("DisplayOptions")
        .Add("ToggleReducedMotion", &DisplayOptions::ToggleReducedMotion)
        .Add("ToggleLargeText", &DisplayOptions::ToggleLargeText);
}
