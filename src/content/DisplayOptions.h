#pragma once
// The settings panel's display options, stored like the other switches: reduced motion (no camera shake, punches
// half as strong) and larger text (screen texts a quarter larger, still fitting their boxes).

#include "platform/Component.h"
#include "platform/Ref.h"

class DisplayOptions : public platform::Component {
public:
    static constexpr float kLargeTextScale = 1.25f;
    static constexpr float kReducedPunch = 0.5f;

    platform::ObjectRef reducedMotionImage, largeTextImage; // switch icons: child 0 on, child 1 off

    void Start() override;
    void ToggleReducedMotion();
    void ToggleLargeText();

    // Applies the stored options to the camera shake, the punches and the UI.
    static void Apply();
    static void RegisterOperations();

private:
    void ShowSwitches() const;
};
