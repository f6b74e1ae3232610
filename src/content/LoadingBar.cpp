#include "content/LoadingBar.h"

#include "data/GameConstants.h"
#include "platform/Runtime.h"
#include "platform/ui/Image.h"

using namespace platform;

namespace {
// An asynchronous load holds at this progress until its activation is allowed.
constexpr float kLoadedProgress = 0.9f;
} // namespace

void LoadingBar::Start() {
    load_ = Runtime::Current().scenes().LoadSceneAsync(sceneIndex);
    load_->allowSceneActivation = false;
}

void LoadingBar::Update() {
    if (!load_ || load_->allowSceneActivation) return;
    if (Image* bar = fill.Get()) bar->fillAmount = Clamp01(load_->progress / kLoadedProgress);
    if (load_->progress < kLoadedProgress) return;
    if (initializeConstants) GameConstants::InitializeConstants();
    load_->allowSceneActivation = true;
}

void StartLoader::Start() {
    Runtime::Current().scenes().LoadScene(sceneIndex);
}
