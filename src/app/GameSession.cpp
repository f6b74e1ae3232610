#include "app/GameSession.h"

#include "content/Scenes.h"
#include "data/GameConstants.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "platform/SqliteStore.h"
#include "platform/services/ads/SimulatedAdNetwork.h"
#include "platform/services/analytics/AnalyticsSystem.h"
#include "run/LevelGenerator.h"

using namespace platform;

namespace {

constexpr int kLaunchFrames = 2;

std::unique_ptr<KeyValueStore> MakeStore(const LaunchSettings& settings, const std::filesystem::path& dataDir) {
    if (!settings.diskStore) return std::make_unique<MemoryStore>();
    return std::make_unique<SqliteStore>(dataDir / GameSession::kStoreFileName);
}

void ApplyDeviceOverrides(const LaunchSettings& settings) {
    if (settings.memoryMb) Application::SetSystemMemoryOverride(settings.memoryMb);
    if (settings.network) Application::SetNetworkOverride(*settings.network);
    if (settings.appVersion) Application::SetVersionOverride(settings.appVersion);
}

void ConfigureAds(const Json& ads) {
    if (ads.is_null()) return;
    try {
        SimulatedAds().Configure(ads);
    } catch (const std::exception& e) {
        throw ScenarioError(fmt::format("options.ads: {}", e.what()));
    }
}

} // namespace

GameSession::GameSession(const LaunchSettings& settings) {
    const std::filesystem::path dataDir = settings.dataDir.empty() ? Runtime::DefaultDataDir() : settings.dataDir;
    // The log file opens first, so that what the store says of a damaged save file reaches it.
    std::error_code folderError;
    std::filesystem::create_directories(dataDir, folderError);
    Log::SetFile((settings.logFile.empty() ? dataDir / kLogFileName : settings.logFile).string());
    RuntimeOptions options;
    options.seed = settings.seed;
    options.dataDir = dataDir;
    options.store = MakeStore(settings, dataDir);
    if (settings.realFrameTime) options.fixedFrameDelta.reset();
    runtime_ = std::make_unique<Runtime>(std::move(options));
    if (settings.frontEnd) settings.frontEnd(*runtime_);

    SeedStore(runtime_->store(), settings.storeSeed);
    ApplyDeviceOverrides(settings);
    ConfigureAds(settings.ads);
    if (settings.generatedLevel) LevelGenerator::PlayFrom(*settings.generatedLevel);

    ContentOptions content;
    content.levels = settings.levels;
    content.bonusLevels = settings.bonusLevels;
    content.bootObjectsInGame = settings.start == ScenarioStart::Game;
    InstallScenes(*runtime_, content);
    if (settings.start == ScenarioStart::Game) {
        // As the splash screen leaves them when it opens the game scene.
        GameConstants::InitializeConstants();
        runtime_->scenes().LoadScene(kGameScene);
    } else {
        runtime_->scenes().LoadScene(kStartScene);
    }
    // One frame builds the scene, the next starts its objects.
    runtime_->RunFrames(kLaunchFrames);
    // The services' dependency check answers on a worker thread; headless runs wait for it here, so its answer
    // reaches the game on the same frame every run and reports repeat exactly.
    if (!settings.realFrameTime) AnalyticsControl().WaitForWorker();
}

GameSession::~GameSession() {
    runtime_.reset();
    Log::SetFile("");
}
