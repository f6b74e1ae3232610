#include "content/Scenes.h"

#include "content/Bindings.h"
#include "content/BootObjects.h"
#include "content/DisplayOptions.h"
#include "content/GameMeshes.h"
#include "content/LoadingBar.h"
#include "platform/Resources.h"
#include "platform/Runtime.h"

using namespace platform;

namespace {

std::filesystem::path LevelsFolder() {
    return Resources::Root() / "levels";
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
    BuildLoadingScreen("Frimblo", LoadingScreenKind::Splash);
}

void BuildRestartScene() {
    BuildLoadingScreen("Loading", LoadingScreenKind::Restart);
}

void InstallScenes(Runtime& runtime, const ContentOptions& options) {
    RegisterOperations();
    RegisterGameMeshes();
    SceneManager& scenes = runtime.scenes();
    scenes.AddScene("start", BuildStartScene);
    scenes.AddScene("splash", BuildSplashScene);
    scenes.AddScene("game", [options] { BuildGameScene(options); });
    scenes.AddScene("restart", BuildRestartScene);
}
