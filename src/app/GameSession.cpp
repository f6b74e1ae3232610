#include "app/GameSession.h"

#include "content/Scenes.h"
#include "data/GameConstants.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "platform/Resources.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/RecordingOutput.h"
#ifdef __EMSCRIPTEN__
#include "app/web/WebStorage.h"
#else
#include "platform/SqliteStore.h"
#endif
#include "platform/services/ads/SimulatedAdNetwork.h"
#include "platform/services/analytics/AnalyticsSystem.h"
#include "platform/services/consent/SimulatedConsent.h"
#include "platform/services/remote/RemoteConfigClient.h"
#include "run/LevelGenerator.h"

#include <cstdlib>

using namespace platform;

namespace {

constexpr int kLaunchFrames = 2;

std::unique_ptr<KeyValueStore> MakeStore(const LaunchSettings& settings,
                                         [[maybe_unused]] const std::filesystem::path& dataDir) {
    if (!settings.diskStore) return std::make_unique<MemoryStore>();
#ifdef __EMSCRIPTEN__
    // A page keeps its store in the browser's local storage, which outlives the page's own file system.
    return std::make_unique<JsonTextStore>(MakeLocalStorageSlot("frimblo.store"));
#else
    return std::make_unique<SqliteStore>(dataDir / GameSession::kStoreFileName);
#endif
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

// A source the client cannot fetch from stops the launch with its reason, before anything has run.
void UseRemoteSource(Runtime& runtime, const std::string& source) {
    if (source.empty()) return;
    try {
        runtime.FindSystem<RemoteConfigClient>()->UseSource(source);
    } catch (const std::invalid_argument& e) {
        throw std::invalid_argument(fmt::format("remote settings source \"{}\": {}", source, e.what()));
    }
}

// A fixed start of the remote server's clock, so the fetch times in logs and reports repeat run to run.
constexpr std::chrono::seconds kHeadlessWallClock{1767225600}; // 2026-01-01 00:00:00 UTC

void ConfigureRemote(const LaunchSettings& settings) {
    RemoteConfigClient& client = RemoteConfigControl();
    if (!settings.realFrameTime) client.SetWallClock(ConfigTime(kHeadlessWallClock));
    if (!settings.remote) return;
    const RemoteOptions& remote = *settings.remote;
    // The scenario's document is the server, reached through the same backend interface as a file or HTTP.
    if (remote.document.is_object()) client.UseDocument(remote.document);
    if (remote.latency) client.latency = *remote.latency;
    if (remote.throttleLimit) client.throttleLimit = *remote.throttleLimit;
    if (remote.throttleWindowSeconds) client.throttleWindowSeconds = *remote.throttleWindowSeconds;
    client.failEveryFetch = remote.failEveryFetch;
    for (FetchFailure failure : remote.failNextFetches)
        client.ScriptNextFetch(failure);
}

void ConfigureServices(const std::optional<ServicesOptions>& services) {
    if (!services) return;
    AnalyticsService& analytics = Analytics();
    analytics.dependencyStatus = services->status;
    analytics.dependencyDelaySeconds = services->delaySeconds;
}

void ConfigureConsent(const std::optional<ConsentOptions>& consent) {
    if (!consent) return;
    SimulatedConsent& service = SimulatedConsentService();
    if (consent->region) service.region = *consent->region;
    if (consent->answer) service.formChoice = *consent->answer;
    if (consent->latency) service.latency = *consent->latency;
    if (!consent->failAt) return;
    const ConsentError error{ConsentErrorCode::Internal, "The consent service failed (scripted)"};
    if (*consent->failAt == "update") service.ScriptNextUpdateError(error);
    if (*consent->failAt == "formLoad") service.ScriptNextFormLoadError(error);
    if (*consent->failAt == "dismissal") service.ScriptNextDismissalError(error);
}

} // namespace

std::filesystem::path SampleRemoteSettings() {
    return Resources::Root() / "remote" / "RemoteSettings.json";
}

std::string ChooseRemoteSource(const std::optional<std::string>& option) {
    if (option) return *option;
    if (const char* variable = std::getenv(kRemoteSourceVariable); variable && *variable) return variable;
    return SampleRemoteSettings().string();
}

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
    if (settings.frontEnd)
        settings.frontEnd(*runtime_);
    else // headless runs report the clips that started; mixing sound nobody hears would cost a third of a frame
        runtime_->FindSystem<AudioSystem>()->SetOutput(std::make_unique<RecordingOutput>(0.0f));
    UseRemoteSource(*runtime_, settings.remoteSource);

    SeedStore(runtime_->store(), settings.storeSeed);
    ApplyDeviceOverrides(settings);
    ConfigureAds(settings.ads);
    ConfigureRemote(settings);
    ConfigureServices(settings.services);
    ConfigureConsent(settings.consent);
    if (settings.generatedLevel) LevelGenerator::PlayFrom(*settings.generatedLevel);

    ContentOptions content;
    content.levels = settings.levels;
    content.bonusLevels = settings.bonusLevels;
    content.bootObjectsInGame = settings.start == ScenarioStart::Game;
    content.showFrameRate = settings.showFrameRate;
    InstallScenes(*runtime_, content);
    if (settings.start == ScenarioStart::Game) {
        // As the splash screen leaves them when it opens the game scene.
        GameConstants::InitializeConstants();
        runtime_->scenes().LoadScene(kGameScene);
    } else {
        runtime_->scenes().LoadScene(kStartScene);
    }
    // One frame builds the scene, the next starts its objects.
    // The services' dependency check waits for its worker's answer, so that answer reaches the game on the same
    // frame every run and reports repeat exactly.
    runtime_->RunFrames(kLaunchFrames);
}

GameSession::~GameSession() {
    runtime_.reset();
    Log::SetFile("");
}
