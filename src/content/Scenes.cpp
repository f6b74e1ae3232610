/*
 * Registers the builders of the four scenes and serves the level layouts from a cache. A layout
 * request first takes a signature of the matching files, and the folder is parsed again when that
 * differs from the stored one. InstallScenes has to run before a scene can be loaded by its index.
 */
#include "content/Scenes.h"

#include "content/Bindings.h"
#include "content/BootObjects.h"
#include "content/DisplayOptions.h"
#include "content/GameMeshes.h"
#include "content/LoadingBar.h"
#include "platform/Resources.h"
#include "platform/Runtime.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

using namespace platform;

namespace {

std::filesystem::path LevelsFolder() {
    return Resources::Root() / "levels";
}

// What the layouts were read from: each file's path, size and time of change.
struct FolderSignature {
    std::string text;
    // Compared with the number of layouts loaded, to notice files that were skipped.
    std::size_t files = 0;
    bool operator==(const FolderSignature&) const = default;
};

// A missing folder gives an empty listing through the error code instead of an exception, so the
// result has no files.
FolderSignature SignatureOf(const std::filesystem::path& folder, const std::string& prefix) {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".json" || !name.starts_with(prefix)) continue;
        const auto size = entry.file_size(error);
        const auto changed = entry.last_write_time(error).time_since_epoch().count();
        files.push_back(fmt::format("{}:{}:{}", entry.path().string(), size, changed));
    }
    // Directory order is unspecified; without sorting, the same files could give different
    // signatures.
    std::sort(files.begin(), files.end());
    return {fmt::format("{}", fmt::join(files, "|")), files.size()};
}

// Every game scene load asks for the layouts: they are read again only when a file came, went or changed.
std::vector<LevelLayout> CachedLayouts(const std::string& prefix) {
    // What one prefix last loaded, with the signature it was loaded under.
    struct Cached {
        FolderSignature signature;
        std::vector<LevelLayout> layouts;
    };
    static std::mutex mutex;
    static std::map<std::string, Cached> cache;
    const std::filesystem::path folder = LevelsFolder();
    const FolderSignature signature = SignatureOf(folder, prefix);
    // Held through loading, so a second caller waits and then finds the finished entry instead of
    // reading alongside.
    const std::lock_guard lock(mutex);
    Cached& cached = cache[prefix];
    // A new entry's signature equals that of an empty folder, so the count test is what makes the
    // loader run then. If 10 files give 9 layouts, the blank signature stored below has 0 files
    // and cannot match 10 next time.
    if (!(cached.signature == signature) || signature.files == 0) {
        cached.layouts = LoadLevelLayouts(folder, prefix);
        // A folder with a file that was skipped is read again, so that each load names it.
        cached.signature = cached.layouts.size() == signature.files ? signature : FolderSignature{};
    }
    // The copy is made before the lock is released, so callers own their layouts and cannot alter
    // the cache.
    return cached.layouts;
}

} // namespace

std::vector<LevelLayout> BuiltInLevels() {
    return CachedLayouts("level");
}
std::vector<LevelLayout> BuiltInBonusLevels() {
    return CachedLayouts("bonus");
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
    // The order of these calls must match the scene index constants: "game" is third, hence
    // kGameScene = 2.
    scenes.AddScene("start", BuildStartScene);
    scenes.AddScene("splash", BuildSplashScene);
    // Captures the options by value, since the builder runs later, when the caller's object may be
    // gone.
    scenes.AddScene("game", [options] { BuildGameScene(options); });
    scenes.AddScene("restart", BuildRestartScene);
}
