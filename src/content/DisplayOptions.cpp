#include "content/DisplayOptions.h"

#include "camera/CameraShake.h"
#include "data/StoredKeys.h"
#include "platform/Operations.h"
#include "platform/Transform.h"
#include "platform/ui/UiSystem.h"

using namespace platform;

namespace {

void ShowSwitch(const ObjectRef& icon, bool on) {
    if (!icon) return;
    icon->transform().GetChild(0).gameObject().SetActive(on);
    icon->transform().GetChild(1).gameObject().SetActive(!on);
}

void Flip(const Keys::StoredInt& key) {
    key.Set(key.Get() != 0 ? 0 : 1);
}

} // namespace

void DisplayOptions::Apply() {
    CameraShake::reducedMotion = Keys::ReducedMotion.Get() != 0;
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
    Operations::Register<DisplayOptions>("DisplayOptions", "ToggleReducedMotion", &DisplayOptions::ToggleReducedMotion);
    Operations::Register<DisplayOptions>("DisplayOptions", "ToggleLargeText", &DisplayOptions::ToggleLargeText);
}
