#pragma once
// One headless game: the Runtime with its store and device overrides, the game's scenes installed, and the
// launch from the boot scene or straight into the game scene.

#include "app/Scenario.h"
#include "platform/Application.h"
#include "platform/Runtime.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct LaunchSettings {
    std::uint32_t seed = 1;
    std::optional<int> memoryMb;
    std::optional<platform::NetworkOverride> network;
    std::optional<std::string> appVersion;
    std::filesystem::path dataDir;                       // the system's default when empty
    std::filesystem::path logFile;                       // <data dir>/frimblo.log when empty
    bool diskStore = true;                               // the store file in the data folder; in memory otherwise
    platform::Json storeSeed = platform::Json::object(); // keys written before launch
    platform::Json ads;                                  // simulated ad network settings, or null
    std::optional<std::vector<LevelLayout>> levels;
    std::optional<std::vector<LevelLayout>> bonusLevels;
    std::optional<RemoteOptions> remote;     // the simulated remote configuration server
    std::optional<ServicesOptions> services; // the services' dependency check
    std::optional<ConsentOptions> consent;   // the consent service's device and answer
    ScenarioStart start = ScenarioStart::Boot;
    bool showFrameRate = false;        // the in-game fps label
    std::optional<int> generatedLevel; // the first level plays the track laid out from this record of the level file
    bool realFrameTime = false;        // frames measure the wall clock (a window's loop) instead of 1/60 s each
    std::function<void(platform::Runtime&)> frontEnd; // adds a front end's systems before the scenes load
    std::string remoteSource;                         // the remote settings' file or http URL; none when empty
};

// The environment variable that names the remote settings' source when no option does.
inline constexpr const char* kRemoteSourceVariable = "FRIMBLO_REMOTE_CONFIG";
// The document shipped with the game, holding every remote key at its default.
std::filesystem::path SampleRemoteSettings();
// The option's source if given, else the environment variable's, else the shipped sample.
std::string ChooseRemoteSource(const std::optional<std::string>& option);

class GameSession {
public:
    static constexpr const char* kStoreFileName = "store.db";
    static constexpr const char* kLogFileName = "frimblo.log";

    // Builds the runtime, installs the scenes and runs the first frames of the launch. Throws ScenarioError for
    // settings the engine refuses (an ad setting it does not know).
    explicit GameSession(const LaunchSettings& settings);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    platform::Runtime& runtime() { return *runtime_; }

private:
    std::unique_ptr<platform::Runtime> runtime_;
};
