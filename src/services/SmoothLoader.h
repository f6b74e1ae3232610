#pragma once
// The splash screen's loading bar: loads the next scene in the background and fills at a steady speed, so
// even an instant load shows the bar filling; once full it sets the run-wide constants and lets the scene in.

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/SceneManager.h"

#include <memory>

namespace platform {
class Slider;
class Text;
} // namespace platform

class SmoothLoader : public platform::Component {
public:
    std::shared_ptr<platform::SceneLoad> loadOperation;
    platform::Ref<platform::Slider> progressBar;
    platform::Ref<platform::Text> m_LoadingText;
    float currentValue = 0.0f;
    float targetValue = 0.0f;
    float progressAnimationMultiplier = 0.5f;

    void Start() override;
    void Update() override;

protected:
    virtual int SceneToLoad() const;
    virtual void OnBarFull();
};
