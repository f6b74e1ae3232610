#pragma once
// The loading screens' parts: a bar that loads a scene in the background and lets it in once full, and the start
// scene's loader that goes straight on to the splash.

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/SceneManager.h"

#include <memory>

namespace platform {
class Image;
}

class LoadingBar : public platform::Component {
public:
    int sceneIndex = 2;
    // The splash sets the run-wide constants just before the game scene comes in.
    bool initializeConstants = false;
    platform::Ref<platform::Image> fill;

    const std::shared_ptr<platform::SceneLoad>& Load() const { return load_; }

    void Start() override;
    void Update() override;

private:
    std::shared_ptr<platform::SceneLoad> load_;
};

class StartLoader : public platform::Component {
public:
    int sceneIndex = 1;
    void Start() override;
};
