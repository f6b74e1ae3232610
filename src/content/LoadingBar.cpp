#include "content/LoadingBar.h"

#include "content/UiKit.h"
#include "platform/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "services/SmoothLoader.h"
#include "services/SmoothRestart.h"

using namespace platform;

namespace {

constexpr Vec2 kLineSize{800.0f, 120.0f};

} // namespace

SmoothLoader& BuildLoadingScreen(const char* title, LoadingScreenKind kind) {
    RectTransform& canvas = RectTransform::Create("LoadingCanvas", nullptr, {1080.0f, 1920.0f});
    canvas.gameObject().AddComponent<Canvas>();
    uikit::Label(canvas.gameObject(), "Title", title, {}, 72, kLineSize);
    RectTransform& bar = RectTransform::Create("Bar", &canvas.transform(), {700.0f, 40.0f});
    bar.anchoredPosition = {0.0f, -600.0f};
    auto& slider = bar.gameObject().AddComponent<Slider>();
    slider.interactable = false;
    Text& percent = uikit::Label(canvas.gameObject(), "Percent", "0%", {0.0f, -680.0f}, 40, kLineSize);

    GameObject& object = canvas.gameObject();
    SmoothLoader& loader =
        kind == LoadingScreenKind::Splash ? object.AddComponent<SmoothLoader>() : object.AddComponent<SmoothRestart>();
    loader.progressBar = slider;
    loader.m_LoadingText = percent;
    return loader;
}

void StartLoader::StartGame() {
    Runtime::Current().scenes().LoadScene(sceneIndex);
}
