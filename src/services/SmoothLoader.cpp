/*
 * Loads the next scene behind a progress bar. Start begins the load with activation held back, and
 * Update moves the bar towards the load's progress. Once the bar is full, the splash event is
 * sent, the game constants are loaded and the scene may come in.
 */
#include "services/SmoothLoader.h"

#include "platform/Math.h"
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "services/Data.h"
#include "services/GameEvents.h"
#include "services/RemoteSettings.h"

#include <cmath>
#include <string>

using namespace platform;

namespace {
// An asynchronous load holds at this progress until its activation is allowed.
constexpr float kLoadedProgress = 0.9f;

bool Approximately(float a, float b) {
    return std::abs(a - b) < 1e-5f;
}
} // namespace

void SmoothLoader::Start() {
    if (Data::ServicesLoaded()) RemoteSettings::FetchDataAsync();
    currentValue = targetValue = 0.0f;
    if (Slider* bar = progressBar.Get()) bar->SetValue(0.0f);
    loadOperation = Runtime::Current().scenes().LoadSceneAsync(SceneToLoad());
    loadOperation->allowSceneActivation = false;
}

void SmoothLoader::Update() {
    if (!loadOperation) return;
    // Stretches the held range to a full bar: progress 0.45 gives 0.5, and 0.9 gives 1.
    targetValue = loadOperation->progress / kLoadedProgress;
    currentValue = MoveTowards(currentValue, targetValue, progressAnimationMultiplier * Time::DeltaTime());
    Slider* bar = progressBar.Get();
    if (bar) bar->SetValue(currentValue);
    const float shown = bar ? bar->Value() : currentValue;
    // The cast cuts off the fraction, so 0.876 shows as 87%.
    if (Text* text = m_LoadingText.Get()) text->text = std::to_string(static_cast<int>(shown * 100.0f)) + "%";
    if (!Approximately(currentValue, 1.0f)) return;
    // Runs before activation is allowed, so the next scene finds the constants loaded.
    OnBarFull();
    loadOperation->allowSceneActivation = true;
}

int SmoothLoader::SceneToLoad() const {
    return Runtime::Current().scenes().ActiveSceneIndex() + 1;
}

void SmoothLoader::OnBarFull() {
    GameEvents::Send("Splash_Screen", "Splash_View", "Viewed");
    Data::LoadGameConstants();
}
