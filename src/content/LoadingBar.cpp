#include "content/LoadingBar.h"

#include "platform/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "services/SmoothLoader.h"
#include "services/SmoothRestart.h"

using namespace platform;

namespace {

Text& Label(Transform& parent, const char* name, const char* text, Vec2 position, int fontSize) {
    RectTransform& rect = RectTransform::Create(name, &parent, {800.0f, 120.0f});
    rect.anchoredPosition = position;
    auto& label = rect.gameObject().AddComponent<Text>();
    label.text = text;
    label.fontSize = fontSize;
    return label;
}

} // namespace

SmoothLoader& BuildLoadingScreen(const char* title, LoadingScreenKind kind) {
    RectTransform& canvas = RectTransform::Create("LoadingCanvas", nullptr, {1080.0f, 1920.0f});
    canvas.gameObject().AddComponent<Canvas>();
    Label(canvas.transform(), "Title", title, {}, 72);
    RectTransform& bar = RectTransform::Create("Bar", &canvas.transform(), {700.0f, 40.0f});
    bar.anchoredPosition = {0.0f, -600.0f};
    auto& slider = bar.gameObject().AddComponent<Slider>();
    slider.interactable = false;
    Text& percent = Label(canvas.transform(), "Percent", "0%", {0.0f, -680.0f}, 40);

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
