// frimblo: the game's entry point. In a window it plays; headless it plays levels with the autopilot or runs a
// scripted scenario.

#include "app/Autopilot.h"
#include "app/DesktopWindow.h"
#include "app/Expectations.h"
#include "app/GameSession.h"
#include "app/ScenarioRunner.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <iostream>
#include <limits>

namespace {

constexpr int kExitExpectationFailed = 1;
constexpr int kExitBadInput = 2;

struct CommandLine {
    bool headless = false;
    int autoplay = 0;
    std::string scenario;
    LaunchSettings launch;
    CommandLineChoices given;
};

int RunScenarioFile(const CommandLine& command, bool diskStore) {
    try {
        const Scenario scenario = LoadScenario(command.scenario);
        LaunchSettings launch = ScenarioLaunch(scenario, command.launch, command.given);
        launch.diskStore = diskStore;
        const ReportJson reports = RunScenario(scenario, launch);
        std::cout << ReportText(reports, 2) << std::endl;
        const std::vector<std::string> failures = CheckExpectations(scenario.expect, reports);
        for (const std::string& failure : failures)
            std::cerr << command.scenario << ": " << failure << '\n';
        return failures.empty() ? 0 : kExitExpectationFailed;
    } catch (const ScenarioError& e) {
        std::cerr << "frimblo: " << e.what() << '\n';
        return kExitBadInput;
    } catch (const std::exception& e) {
        std::cerr << "frimblo: " << command.scenario << ": the scenario stopped: " << e.what() << '\n';
        return kExitBadInput;
    }
}

int RunAutoplayLevels(const CommandLine& command) {
    LaunchSettings launch = command.launch;
    launch.start = ScenarioStart::Boot;
    try {
        GameSession session(launch);
        AutoplaySettings settings;
        settings.levels = command.autoplay;
        RunAutoplay(session, settings, [](const LevelOutcome& outcome) {
            std::printf("%s\n", DescribeOutcome(outcome).c_str());
            std::fflush(stdout);
        });
    } catch (const std::exception& e) {
        std::cerr << "frimblo: " << e.what() << '\n';
        return kExitBadInput;
    }
    return 0;
}

// The window plays, or draws what the scenario runs; headless it draws off screen.
int RunWindow(const CommandLine& command, DesktopOptions options, bool diskStore) {
    options.launch = command.launch;
    if (!command.scenario.empty())
        options.runScenario = [&command, diskStore](const LaunchSettings& launch) {
            CommandLine scripted = command;
            scripted.launch = launch;
            return RunScenarioFile(scripted, diskStore);
        };
    return RunDesktop(options);
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Frimblo: a runner with a hand and a chain of donuts"};
    CommandLine command;
    std::string dataDir;
    std::string logFile;
    std::string network;
    int memoryMb = 0;
    std::string appVersion;
    app.add_flag("--headless", command.headless, "Run without a window");
    auto* autoplay =
        app.add_option("--autoplay", command.autoplay, "Levels for the autopilot to play")->check(CLI::PositiveNumber);
    auto* scenario = app.add_option("--scenario", command.scenario, "Scenario file to run, printing its reports")
                         ->check(CLI::ExistingFile);
    autoplay->excludes(scenario);
    int generatedLevel = 0;
    auto* generated = app.add_option("--generated-level", generatedLevel,
                                     "Play the tracks laid out from the level file, starting with this record")
                          ->check(CLI::Range(1, std::numeric_limits<int>::max()));
    auto* seed = app.add_option("--seed", command.launch.seed, "Seed of the random generator");
    auto* data =
        app.add_option("--data-dir", dataDir, "Folder of the save file and the log (default: the XDG data folder)");
    app.add_option("--log-file", logFile, "Log file (default: <data dir>/frimblo.log)");
    auto* memory =
        app.add_option("--memory-mb", memoryMb, "System memory to report, in megabytes")->check(CLI::NonNegativeNumber);
    auto* net = app.add_option("--network", network, "Network reachability to report")
                    ->check(CLI::IsMember({"online", "offline"}));
    auto* version = app.add_option("--app-version", appVersion, "App version to report");
    std::string remoteSource;
    auto* remote =
        app.add_option("--remote-config", remoteSource,
                       "Remote settings source: a JSON file or an http:// URL (default: $FRIMBLO_REMOTE_CONFIG, "
                       "else the sample in assets/remote/RemoteSettings.json)");
    DesktopOptions desktop;
    auto* screenshot = app.add_option("--screenshot", desktop.screenshot,
                                      "PNG file of the last frame drawn, or of the frames at --screenshot-at");
    app.add_option("--screenshot-at", desktop.screenshotAt,
                   "Game seconds to take the screenshot at; several make FILE-<seconds>.png each")
        ->check(CLI::NonNegativeNumber)
        ->needs(screenshot);
    app.add_flag("--frame-stats", desktop.frameStats,
                 "Print mean, 95th-percentile and longest simulation and render frame times at the end, each "
                 "frame rendered until the GL has finished it (to stderr with --scenario)");
    CLI11_PARSE(app, argc, argv);

    LaunchSettings& launch = command.launch;
    launch.dataDir = dataDir;
    launch.logFile = logFile;
    if (memory->count() > 0) launch.memoryMb = memoryMb;
    if (net->count() > 0)
        launch.network = network == "online" ? platform::NetworkOverride::Online : platform::NetworkOverride::Offline;
    if (version->count() > 0) launch.appVersion = appVersion;
    launch.remoteSource =
        ChooseRemoteSource(remote->count() > 0 ? std::optional<std::string>(remoteSource) : std::nullopt);
    if (generated->count() > 0) launch.generatedLevel = generatedLevel;
    command.given = {seed->count() > 0, memory->count() > 0, net->count() > 0, version->count() > 0};

    // Screenshots and frame times need drawing: headless, that is off screen.
    if (!command.headless || screenshot->count() > 0 || desktop.frameStats) {
        if (command.autoplay > 0) {
            std::cerr << "frimblo: --autoplay runs headless only, without --screenshot or --frame-stats\n";
            return kExitBadInput;
        }
        desktop.offscreen = command.headless;
        // A scenario keeps its store in memory unless given a data folder; play saves as usual.
        return RunWindow(command, desktop, /*diskStore=*/command.scenario.empty() || data->count() > 0);
    }
    if (!command.scenario.empty()) return RunScenarioFile(command, /*diskStore=*/data->count() > 0);
    if (command.autoplay > 0) return RunAutoplayLevels(command);
    std::cerr << "frimblo: say what to run headless: --autoplay N or --scenario FILE\n" << app.help();
    return kExitBadInput;
}
