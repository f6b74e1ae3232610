// frimblo: the game's entry point. In a window it plays; headless it plays levels with the autopilot or runs a
// scripted scenario.

#include "app/Autoplay.h"
#include "app/DesktopDrawer.h"
#include "app/DesktopWindow.h"
#include "app/Expectations.h"
#include "app/GameSession.h"
#include "app/LevelChecker.h"
#include "app/LevelWatch.h"
#include "app/Replay.h"
#include "app/ScenarioRunner.h"
#include "app/Soak.h"
#include "content/Scenes.h"
#include "platform/CharConv.h"
#include "platform/Log.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>

namespace {

// "auto" or a share of each axis from 0.25 to 1; nothing for any other text.
std::optional<double> ReadRenderScale(const std::string& text) {
    // The constant for "auto" is returned before the range check, which applies to numbers only.
    if (text == "auto") return kAdaptiveRenderScale;
    double scale = 0.0;
    // Written as "not inside the range" so that a NaN, which fails both comparisons, is refused
    // too. 0.5 passes; 0.2 and 1.5 give nothing.
    if (!platform::ParseWholeNumber(text, scale) || !(scale >= 0.25 && scale <= 1.0)) return std::nullopt;
    return scale;
}

// Counts given on the command line (levels, seeds, a first record). The library's own positive-number check
// would print its whole floating-point range back at the player.
const CLI::Validator kCountOfOneOrMore(
    [](std::string& text) {
        // CLI11 takes an empty string as acceptance and any other as the error to show. Refusing 0
        // matters beyond the message: main reads a count of 0 as "this mode was not asked for".
        int count = 0;
        if (platform::ParseWholeNumber(text, count) && count >= 1) return std::string();
        return "expected a whole number of 1 or more, not \"" + text + "\"";
    },
    "COUNT");

// Scripts can tell a game that ran and fell short (1) from input or a run that broke off (2).
// Errors found while parsing the options leave with CLI11's own codes instead.
constexpr int kExitExpectationFailed = 1;
constexpr int kExitBadInput = 2;

// main binds most options straight to these members, so the object must stay in place until
// parsing is done. A count of 0 or an empty path means the option was not given.
struct CommandLine {
    bool headless = false;
    int autoplay = 0;
    int soak = 0;
    bool checkLevels = false;
    int checkSeeds = 3;
    std::string checkOnly;
    bool watch = false;
    std::string record;
    std::string replay;
    std::string scenario;
    LaunchSettings launch;
    // The values in `launch` cannot show whether they were typed or are defaults, so this records
    // it for ScenarioLaunch.
    CommandLineChoices given;
};

// Reports go to standard output and failed expectations to standard error, so the JSON can be
// piped on its own. The exit code is 0 only when the scenario ran and every expectation held.
int RunScenarioFile(const CommandLine& command, bool diskStore) {
    try {
        const Scenario scenario = LoadScenario(command.scenario);
        LaunchSettings launch = ScenarioLaunch(scenario, command.launch, command.given);
        // Set after the merge, because where the store lives is decided by main and not by the
        // scenario file.
        launch.diskStore = diskStore;
        const ReportJson reports = RunScenario(scenario, launch);
        // Printed before the expectations are checked, so a failing scenario still shows the
        // values that failed it.
        std::cout << ReportText(reports, 2) << std::endl;
        const std::vector<std::string> failures = CheckExpectations(scenario.expect, reports);
        for (const std::string& failure : failures)
            std::cerr << command.scenario << ": " << failure << '\n';
        return failures.empty() ? 0 : kExitExpectationFailed;
    } catch (const ScenarioError& e) {
        // ScenarioError derives from std::runtime_error, so its handler has to come before the
        // general one. Its message already names the field or step, whereas the handler below adds
        // the scenario's path.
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
        // The recording starts from the same settings as the session, and before it exists. The
        // inputs and the last frame are filled in after the levels have been played.
        RecordedRun recorded = StartRecording(launch);
        GameSession session(launch);
        AutoplaySettings settings;
        settings.levels = command.autoplay;
        // The launch seed also drives the autopilot, so one --seed sets both the game's and the
        // player's choices.
        settings.seed = launch.seed;
        InputLog inputs;
        // The log is handed to RunAutoplay either way, but it is switched on and saved only when
        // --record named a file.
        inputs.recording = !command.record.empty();
        RunAutoplay(
            session, settings,
            [](const LevelOutcome& outcome) {
                std::printf("%s\n", DescribeOutcome(outcome).c_str());
                // Flushed line by line so that progress shows at once even when the output goes to
                // a pipe or a file.
                std::fflush(stdout);
            },
            inputs);
        if (inputs.recording) {
            // The events are moved out here, so the message below must count `recorded.inputs`. An
            // exception during play skips this block, and then no replay is written.
            recorded.inputs = std::move(inputs.events);
            recorded.endFrame = session.runtime().clock().frame;
            SaveReplay(recorded, command.record);
            std::cerr << "frimblo: " << recorded.inputs.size() << " inputs over " << recorded.endFrame
                      << " frames recorded to " << command.record << '\n';
        }
    } catch (const std::exception& e) {
        std::cerr << "frimblo: " << e.what() << '\n';
        return kExitBadInput;
    }
    // Lost levels do not change the exit code: a run of five levels with two failed still returns
    // 0. Only an exception makes it 2.
    return 0;
}

int RunSoakLevels(const CommandLine& command) {
    LaunchSettings launch = command.launch;
    launch.start = ScenarioStart::Boot;
    try {
        GameSession session(launch);
        // The launch seed also feeds the soak's random presses and ads, so --seed covers the
        // disturbance as well as the game.
        const SoakSummary summary = RunSoak(session, command.soak, launch.seed, [](const std::string& line) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        });
        std::printf("soak: %d levels (%d won, %d failed, %d timeouts); %d presses, %d back presses, %d trips to the "
                    "background, %d ads decided, %d times the menu was not reached; %zu error lines\n",
                    summary.levels, summary.won, summary.failed, summary.timeouts, summary.presses, summary.backPresses,
                    summary.backgroundTrips, summary.adsDecided, summary.unsettled, summary.errorLines);
        // Success needs no error lines and the full number of levels. A soak of 100 that quits
        // after 40 returns 1, while failed levels, timeouts and unreached menus are printed
        // without affecting the code.
        return summary.errorLines == 0 && summary.levels == command.soak ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "frimblo: " << e.what() << '\n';
        return kExitBadInput;
    }
}

int PlayReplay(const CommandLine& command) {
    try {
        const RecordedRun run = LoadReplay(command.replay);
        LaunchSettings launch = command.launch;
        // Recording starts at Boot as well, so the recorded frame numbers count from the same
        // beginning.
        launch.start = ScenarioStart::Boot;
        std::cout << ReportText(PlayBack(run, launch), 2) << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "frimblo: " << e.what() << '\n';
        return kExitBadInput;
    }
    return 0;
}

int CheckBuiltInLevels(const CommandLine& command) {
    LevelCheckSettings settings;
    settings.seeds = command.checkSeeds;
    try {
        // A file the loader refuses is left out of the game with an error line: here it fails the check.
        platform::Log::ClearCaptured();
        // Both loads must stay between clearing the captured log and scanning it, so that the
        // error lines counted below come from them and not from earlier start-up.
        std::vector<LevelLayout> regular = BuiltInLevels(), bonus = BuiltInBonusLevels();
        int refused = 0;
        for (const platform::LogLine& line : platform::Log::Captured())
            if (line.level == platform::LogLevel::Error) {
                std::cerr << "check-levels: " << line.text << '\n';
                ++refused;
            }
        // The name has to match exactly. Refused files were counted before this filter, so they
        // fail the check even when a single level is asked for.
        if (!command.checkOnly.empty()) {
            const auto other = [&](const LevelLayout& layout) { return layout.name != command.checkOnly; };
            std::erase_if(regular, other);
            std::erase_if(bonus, other);
        }
        // One refused file and two levels that fail their check give 3.
        const int failed = refused + CheckLevels(regular, bonus, settings, std::cout, std::cerr);
        if (failed == 0) return 0;
        std::cerr << "frimblo: " << failed << " level(s) failed the check\n";
    } catch (const std::exception& e) {
        // A check that breaks off falls through to the same exit code as one that found bad
        // levels, so it cannot pass as a success.
        std::cerr << "frimblo: the level check stopped: " << e.what() << '\n';
    }
    return kExitExpectationFailed;
}

// The window plays, or draws what the scenario runs; headless it draws off screen.
int RunWindow(const CommandLine& command, DesktopOptions options, bool diskStore) {
    options.launch = command.launch;
    // A replay drives the frames as a scenario does: the window draws every one of them.
    if (!command.replay.empty())
        options.runScenario = [&command](const LaunchSettings& launch) {
            // The window passes in its own launch settings, so they replace those from the command
            // line in a copy, and the rest of the command stays as typed. Capturing by reference
            // works because main's `command` outlives RunDesktop.
            CommandLine replayed = command;
            replayed.launch = launch;
            return PlayReplay(replayed);
        };
    // The parser lets --scenario and --replay exclude each other, so at most one of these two
    // blocks sets the callback.
    if (!command.scenario.empty())
        options.runScenario = [&command, diskStore](const LaunchSettings& launch) {
            // The copy keeps `given`, so values typed on the command line still win over the
            // scenario's when it runs in the window.
            CommandLine scripted = command;
            scripted.launch = launch;
            return RunScenarioFile(scripted, diskStore);
        };
    return RunDesktop(options);
}

} // namespace

// Binds the options to variables, parses them, folds them into the launch settings and then picks
// one way to run. The option pointers are kept because count() tells a given option from a
// default, which the bound value alone cannot.
int main(int argc, char** argv) {
    CLI::App app{"Frimblo: a runner with a hand and a chain of donuts"};
    CommandLine command;
    std::string dataDir;
    std::string logFile;
    std::string network;
    // This value, the version and the network are parsed into locals and copied to the launch
    // settings only if given, so leaving them out differs from giving 0 or an empty text.
    int memoryMb = 0;
    std::string appVersion;
    app.add_flag("--headless", command.headless, "Run without a window");
    auto* autoplay =
        app.add_option("--autoplay", command.autoplay, "Levels for the autopilot to play")->check(kCountOfOneOrMore);
    auto* scenario = app.add_option("--scenario", command.scenario, "Scenario file to run, printing its reports")
                         ->check(CLI::ExistingFile);
    autoplay->excludes(scenario);
    auto* check = app.add_flag("--check-levels", command.checkLevels,
                               "Check every level: its layout, and plays by the good and the beginner autopilot");
    // CLI11 applies an exclusion in both directions, so each new mode names just the modes
    // declared before it. A further mode has to exclude all of these, because the dispatch at the
    // end relies on it.
    check->excludes(autoplay)->excludes(scenario);
    // needs works one way: --check-seeds without --check-levels is a parse error, while
    // --check-levels alone uses the default of 3 seeds.
    app.add_option("--check-seeds", command.checkSeeds, "Seeds each autopilot setting plays a level with")
        ->check(kCountOfOneOrMore)
        ->needs(check);
    app.add_option("--record", command.record, "With --autoplay: write the run's inputs to this replay file")
        ->needs(autoplay);
    auto* replay = app.add_option("--replay", command.replay, "Play a replay file back and print its final report")
                       ->check(CLI::ExistingFile);
    replay->excludes(autoplay)->excludes(scenario)->excludes(check);
    auto* soak = app.add_option("--soak", command.soak,
                                "Levels for the autopilot to play while ads fail, buttons are pressed at random, the "
                                "back key is pressed and the app visits the background")
                     ->check(kCountOfOneOrMore);
    soak->excludes(autoplay)->excludes(scenario)->excludes(check)->excludes(replay);
    app.add_flag("--watch", command.watch,
                 "In the window: load the game scene again whenever a level layout file changes");
    app.add_option("--check-only", command.checkOnly, "Check only the level of this name (\"Level 7\", \"Bonus 2\")")
        ->needs(check);
    int generatedLevel = 0;
    auto* generated = app.add_option("--generated-level", generatedLevel,
                                     "Play the tracks laid out from the level file, starting with this record")
                          ->check(kCountOfOneOrMore);
    // Written straight into the launch settings, which keep their own default when the option is
    // missing.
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
    app.add_option("--msaa", desktop.samples,
                   "Samples per pixel the frames are drawn with, 1 for none (default: 4, or 1 on software GL)")
        ->check(CLI::Range(1, 16));
    // The validator below calls the same ReadRenderScale as the code after parsing, which is why
    // the result can be dereferenced there without a check. A change to the accepted texts belongs
    // in that function.
    std::string renderScale;
    auto* scaleOption =
        app.add_option("--render-scale", renderScale,
                       "Share of each axis the 3D scene is drawn at, the UI staying at full size: auto (lowered "
                       "while frames miss 60 fps) or a number from 0.25 to 1 (default: auto, 1 with --screenshot)")
            ->check(CLI::Validator(
                [](std::string& text) { return ReadRenderScale(text) ? std::string() : "auto or 0.25 to 1"; },
                "auto|SCALE"));
    // The macro returns from main on a parse error and also after --help. Everything below depends
    // on it, since count() is 0 for every option until the arguments are parsed.
    CLI11_PARSE(app, argc, argv);
    // Shots stay comparable frame to frame and machine to machine unless a scale is asked for.
    desktop.renderScale = scaleOption->count() > 0  ? *ReadRenderScale(renderScale)
                          : screenshot->count() > 0 ? 1.0
                                                    : kAdaptiveRenderScale;

    LaunchSettings& launch = command.launch;
    launch.dataDir = dataDir;
    launch.logFile = logFile;
    if (memory->count() > 0) launch.memoryMb = memoryMb;
    // The parser admits just "online" and "offline", so anything other than "online" can be taken
    // as offline.
    if (net->count() > 0)
        launch.network = network == "online" ? platform::NetworkOverride::Online : platform::NetworkOverride::Offline;
    if (version->count() > 0) launch.appVersion = appVersion;
    launch.showFrameRate = desktop.frameStats;
    // An omitted option is passed as nullopt, which keeps it distinct from one given with an empty
    // text.
    launch.remoteSource =
        ChooseRemoteSource(remote->count() > 0 ? std::optional<std::string>(remoteSource) : std::nullopt);
    if (generated->count() > 0) launch.generatedLevel = generatedLevel;
    // Filled by position: seed, memory, network, version, as CommandLineChoices declares them. All
    // four are bools, so a swapped pair would compile and protect the wrong setting.
    command.given = {seed->count() > 0, memory->count() > 0, net->count() > 0, version->count() > 0};

    if (command.watch) {
        // Refused for any headless run, even one that draws off screen for a screenshot.
        if (command.headless) {
            std::cerr << "frimblo: --watch edits levels live in the window, not headless\n";
            return kExitBadInput;
        }
        launch.frontEnd = [](platform::Runtime& runtime) {
            runtime.AddSystem<LevelWatch>(runtime, platform::Resources::Root() / "levels");
        };
    }
    // Screenshots and frame times need drawing: headless, that is off screen.
    if (!command.headless || screenshot->count() > 0 || desktop.frameStats) {
        // These modes have no path through RunWindow, so "--autoplay 5" without --headless ends
        // here with code 2. A replay is missing from the test because the window can draw it.
        if (command.autoplay > 0 || command.checkLevels || command.soak > 0) {
            std::cerr << "frimblo: --autoplay and --check-levels run headless only, without --screenshot or "
                         "--frame-stats\n";
            return kExitBadInput;
        }
        // Off-screen drawing happens just when --headless is combined with --screenshot or
        // --frame-stats; without --headless there is a real window.
        desktop.offscreen = command.headless;
        // A scenario keeps its store in memory unless given a data folder; play saves as usual.
        return RunWindow(command, desktop, /*diskStore=*/command.scenario.empty() || data->count() > 0);
    }
    // The exclusions declared above leave at most one mode set, so the order of these tests
    // decides nothing.
    if (!command.scenario.empty()) return RunScenarioFile(command, /*diskStore=*/data->count() > 0);
    if (command.autoplay > 0) return RunAutoplayLevels(command);
    if (command.soak > 0) return RunSoakLevels(command);
    if (command.checkLevels) return CheckBuiltInLevels(command);
    if (!command.replay.empty()) return PlayReplay(command);
    // Reached when --headless came without any mode. The help goes to standard error along with
    // the message, which leaves standard output empty.
    std::cerr << "frimblo: say what to run headless: --autoplay N, --check-levels or --scenario FILE\n" << app.help();
    return kExitBadInput;
}
