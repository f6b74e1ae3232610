#include "content/Scenes.h"

#include "content/Bindings.h"
#include "content/BootObjects.h"
#include "content/LoadingBar.h"
#include "platform/Resources.h"
#include "platform/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

std::filesystem::path LevelsFolder() {
    return Resources::Root() / "levels";
}

// A screen with a title and a bar that fills as `sceneIndex` loads.
void LoadingScreen(const char* title, int sceneIndex, bool initializeConstants) {
    RectTransform& canvas = RectTransform::Create("LoadingCanvas", nullptr, {1080.0f, 1920.0f});
    canvas.gameObject().AddComponent<Canvas>();
    auto& label =
        RectTransform::Create("Title", &canvas.transform(), {800.0f, 120.0f}).gameObject().AddComponent<Text>();
    label.text = title;
    label.fontSize = 72;
    RectTransform& bar = RectTransform::Create("Bar", &canvas.transform(), {700.0f, 40.0f});
    bar.anchoredPosition = {0.0f, -600.0f};
    bar.gameObject().AddComponent<Image>().color = {1.0f, 1.0f, 1.0f, 0.4f};
    auto& fill = RectTransform::Create("Fill", &bar.transform(), {700.0f, 40.0f}).gameObject().AddComponent<Image>();
    fill.type = ImageType::Filled;
    fill.fillAmount = 0.0f;
    auto& loader = canvas.gameObject().AddComponent<LoadingBar>();
    loader.sceneIndex = sceneIndex;
    loader.initializeConstants = initializeConstants;
    loader.fill = fill;
}

} // namespace

std::vector<LevelLayout> BuiltInLevels() {
    return LoadLevelLayouts(LevelsFolder(), "level");
}
std::vector<LevelLayout> BuiltInBonusLevels() {
    return LoadLevelLayouts(LevelsFolder(), "bonus");
}

void BuildStartScene() {
    GameObject::Create("Start").AddComponent<StartLoader>().sceneIndex = kSplashScene;
}

void BuildSplashScene() {
    MakeBootObjects();
    LoadingScreen("Frimblo", kGameScene, true);
}

void BuildRestartScene() {
    LoadingScreen("Loading", kGameScene, false);
}

void InstallScenes(Runtime& runtime, const ContentOptions& options) {
    RegisterOperations();
    SceneManager& scenes = runtime.scenes();
    scenes.AddScene("start", BuildStartScene);
    scenes.AddScene("splash", BuildSplashScene);
    scenes.AddScene("game", [options] { BuildGameScene(options); });
    scenes.AddScene("restart", BuildRestartScene);
}
