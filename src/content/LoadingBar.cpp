/*
 * Builds the loading screen in code and hands back the loader that drives it. BuildLoadingScreen
 * lays a portrait canvas over a camera that shows only sky, adds the title, a bar, a percentage
 * text and donut pictures, then connects bar and text to a SmoothLoader or SmoothRestart.
 * StartLoader is separate and simply loads the scene it is set to.
 */
#include "content/LoadingBar.h"

#include "content/GameSprites.h"
#include "content/Palette.h"
#include "content/UiKit.h"
#include "platform/GameObject.h"
#include "platform/Runtime.h"
#include "platform/graphics/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "services/SmoothLoader.h"
#include "services/SmoothRestart.h"

using namespace platform;

namespace {

constexpr Vec2 kLineSize{800.0f, 120.0f};
constexpr Vec2 kTitleSize{980.0f, 220.0f};
constexpr int kTitleFontSize = 150;
constexpr Vec4 kSplashSky{0.99f, 0.80f, 0.89f, 1.0f}; // the first level's candy pink, paling down the screen

// The game's sky behind the loading screen: a camera with nothing to look at draws only its gradient.
void Sky() {
    GameObject& object = GameObject::Create("LoadingCamera");
    object.SetTag(kMainCameraTag);
    auto& camera = object.AddComponent<Camera>();
    camera.backgroundColor = kSplashSky;
    camera.skyGradient = true;
}

// Three donuts drawn from their models around the title.
void Donuts(GameObject& canvas) {
    // The sprite name also forms the object's name, as in "Donut_Shape0".
    struct Donut {
        const char* sprite;
        Vec2 at;
        float size;
    };
    for (const Donut& d : {Donut{"Shape0", {0.0f, -200.0f}, 460.0f}, Donut{"Shape1", {300.0f, 360.0f}, 240.0f},
                           Donut{"Shape3", {-320.0f, 330.0f}, 200.0f}})
        uikit::Picture(canvas, std::string("Donut_") + d.sprite, d.at, Vec2(d.size), uikit::kWhite, d.sprite);
}

} // namespace

SmoothLoader& BuildLoadingScreen(const char* title, LoadingScreenKind kind) {
    // Comes first, because the donut pictures below ask for sprites by name.
    RegisterGameSprites(Palette::Load());
    Sky();
    RectTransform& canvas = RectTransform::Create("LoadingCanvas", nullptr, {1080.0f, 1920.0f});
    canvas.gameObject().AddComponent<Canvas>();
    uikit::Label(canvas.gameObject(), "Title", title, {0.0f, 130.0f}, kTitleFontSize, kTitleSize);
    RectTransform& bar = RectTransform::Create("Bar", &canvas.transform(), {700.0f, 40.0f});
    bar.anchoredPosition = {0.0f, -600.0f};
    auto& slider = bar.gameObject().AddComponent<Slider>();
    // The bar only shows progress, so the player must not be able to drag it.
    slider.interactable = false;
    Text& percent = uikit::Label(canvas.gameObject(), "Percent", "0%", {0.0f, -680.0f}, 40, kLineSize);
    Donuts(canvas.gameObject());

    GameObject& object = canvas.gameObject();
    // Exactly one loader is added. SmoothRestart derives from SmoothLoader, so both cases fit one
    // reference and are wired alike.
    SmoothLoader& loader =
        kind == LoadingScreenKind::Splash ? object.AddComponent<SmoothLoader>() : object.AddComponent<SmoothRestart>();
    loader.progressBar = slider;
    loader.m_LoadingText = percent;
    return loader;
}

void StartLoader::StartGame() {
    Runtime::Current().scenes().LoadScene(sceneIndex);
}
