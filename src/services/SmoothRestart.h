#pragma once
// The restart scene's loading bar: the splash bar reloading the game scene, retrying the ad SDK start when full.

#include "services/SmoothLoader.h"

class SmoothRestart : public SmoothLoader {
protected:
    int SceneToLoad() const override;
    void OnBarFull() override;
};
