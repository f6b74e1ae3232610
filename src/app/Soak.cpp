/*
 * Keeps one game session running under disturbance and counts what comes of it. Each round of
 * RunSoak scripts the ads, presses things at the menu, finds the way back to it, hands over to the
 * autopilot and then collects the error lines. The helpers share one Soak with the random
 * generator, the counts and the errors already told. Their random choices come from that generator
 * in call order, so adding or moving a draw changes the later ones for the same seed.
 */
#include "app/Soak.h"

#include "app/Autoplay.h"
#include "app/GameReportSections.h"
#include "app/GameSession.h"
#include "app/GameWatch.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/input/Input.h"
#include "platform/services/ads/SimulatedAdNetwork.h"
#include "platform/ui/Button.h"

#include <fmt/format.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <random>
#include <set>
#include <vector>

using namespace platform;

namespace {

constexpr double kPressPause = 0.5;
constexpr int kSettleRounds = 24;
constexpr double kScreenTimeout = 30.0;

// RunSoak fills this by position, so the order of the members matters. The session and `say` are
// references to the caller's objects and must outlive it.
struct Soak {
    GameSession& session;
    std::mt19937 random;
    SoakSummary summary;
    std::set<std::string> errorsSeen;
    const std::function<void(const std::string&)>& say;

    Runtime& runtime() { return session.runtime(); }
    // The draw lies from 0 up to but not including 1, so 0.2 holds about one time in five. It uses
    // up a random number whatever the answer.
    bool Chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(random) < p; }
    // `items` must not be empty, since size() - 1 would wrap to a huge index. The result refers
    // into `items`, so the list has to outlive it.
    template <class T> const T& Pick(const std::vector<T>& items) {
        return items[std::uniform_int_distribution<std::size_t>(0, items.size() - 1)(random)];
    }
};

// Leaving the app ends the soak and the generated-track switch changes every later level; the run's own start
// is the autopilot's.
bool Pressable(const std::string& path) {
    // The match is anywhere in the path, so "/Leave" also rules out buttons below such an object,
    // as in "/LeavePanel/Close".
    for (const char* never : {"/Leave", "GeneratedButton", "/Swipe"})
        if (path.find(never) != std::string::npos) return false;
    return true;
}

Button* ButtonAt(const std::string& path) {
    GameObject* object = GameWatch::FindByPath(path);
    return object ? object->GetComponent<Button>() : nullptr;
}

// The paths are a snapshot. A press can change the screen, so callers look the button up again
// with ButtonAt and take a fresh list after time has passed.
std::vector<std::string> PressableButtons() {
    std::vector<std::string> paths;
    const ReportJson labels = LabelsSection();
    if (!labels.is_object()) return paths;
    for (const auto& [path, interactable] : labels["buttons"].items())
        if (interactable == true && Pressable(path)) paths.push_back(path);
    return paths;
}

// The controls that close what a press opened, in the order a player would reach for them.
bool PressAWayBack(Soak& soak) {
    for (const std::string& path : PressableButtons()) {
        // For a path without a slash rfind gives npos, and adding 1 wraps it to 0, so the whole
        // path is the name.
        const std::string name = path.substr(path.rfind('/') + 1);
        for (const char* back : {"Close", "Stay", "Skip", "NoThanks", "No", "Restart"}) {
            if (!name.starts_with(back)) continue;
            if (Button* button = ButtonAt(path); button && button->Click()) {
                Log::Info("soak: pressed {} on the way back", path);
                soak.runtime().RunSeconds(kPressPause);
                // One accepted press ends the call, because the list of paths may be stale once
                // the screen has reacted. Settle calls again for the next one.
                return true;
            }
        }
    }
    return false;
}

void DecideShowingAd(Soak& soak) {
    SimulatedAdNetwork& ads = SimulatedAds();
    if (!ads.Showing()) return;
    ++soak.summary.adsDecided;
    // The three outcomes are equally likely. Whether the ad accepted the choice is not checked;
    // one that is still up gets another draw in a later round of Settle.
    const int choice = std::uniform_int_distribution<int>(0, 2)(soak.random);
    if (choice == 0) ads.WatchShowingToEnd();
    if (choice == 1) ads.PressClose();
    if (choice == 2) ads.FailShowing();
    soak.runtime().RunSeconds(kPressPause);
}

// Each level meets another ad network: loads that fill or fail, shows watched, closed early or failing.
void ScriptAds(Soak& soak) {
    static const std::vector<std::string> kLoads{"fill", "fail"};
    static const std::vector<std::string> kShows{"watch", "closeEarly", "displayFail"};
    Json script = Json::object();
    for (const char* format : {"rewarded", "interstitial", "app_open"}) {
        Json queue = Json::array();
        for (int i = 0; i < 3; ++i)
            queue.push_back(soak.Pick(kLoads));
        queue.push_back(soak.Pick(kShows));
        script[format] = queue;
    }
    SimulatedAds().Configure(script);
}

void PressBack(Soak& soak) {
    ++soak.summary.backPresses;
    Input::Get().FeedKeyDown(Key::Back);
    soak.runtime().Frame();
    Input::Get().FeedKeyUp(Key::Back);
    soak.runtime().RunSeconds(kPressPause);
}

void TripToTheBackground(Soak& soak) {
    ++soak.summary.backgroundTrips;
    soak.runtime().RunSeconds(1.0);
    Application::RaiseReturnFromBackground();
    soak.runtime().RunSeconds(kPressPause);
}

// At the level menu, what a curious player does before starting: presses, the back key, the background.
void Wander(Soak& soak) {
    // From none to three tries, each with a new list because the last press may have opened or
    // closed something. The empty check protects Pick.
    const int presses = std::uniform_int_distribution<int>(0, 3)(soak.random);
    for (int i = 0; i < presses; ++i) {
        const std::vector<std::string> buttons = PressableButtons();
        if (buttons.empty()) break;
        const std::string& path = soak.Pick(buttons);
        // Only accepted presses are counted, but the pause below runs either way.
        if (Button* button = ButtonAt(path); button && button->Click()) {
            ++soak.summary.presses;
            Log::Info("soak: pressed {}", path);
        }
        soak.runtime().RunSeconds(kPressPause);
        DecideShowingAd(soak);
    }
    if (soak.Chance(0.2)) PressBack(soak);
    if (soak.Chance(0.1)) TripToTheBackground(soak);
}

// Back to a level menu with nothing over it, as far as the screens' own controls lead.
bool Settle(Soak& soak) {
    // A round presses one way back, or finds the menu clear, or waits half a second. The menu is
    // tested only when no way back is left, since it may count as shown while a panel lies over
    // it.
    for (int round = 0; round < kSettleRounds; ++round) {
        DecideShowingAd(soak);
        if (PressAWayBack(soak)) continue;
        if (GameWatch::IsMenu() && !SimulatedAds().Showing()) return true;
        soak.runtime().RunSeconds(kPressPause);
    }
    return soak.runtime().RunUntil(GameWatch::IsMenu, kScreenTimeout);
}

// Error lines since the last look, each distinct one told once; the capture is emptied so it cannot grow.
void CollectErrors(Soak& soak) {
    for (const LogLine& line : Log::Captured()) {
        if (line.level != LogLevel::Error) continue;
        ++soak.summary.errorLines;
        // insert reports true only for a text not seen before: the same line logged three times
        // adds 3 to errorLines but is told once.
        if (soak.errorsSeen.insert(line.text).second) soak.say("error line: " + line.text);
    }
    Log::ClearCaptured();
}

void Count(SoakSummary& summary, const LevelOutcome& outcome) {
    ++summary.levels;
    if (outcome.result == "won") ++summary.won;
    if (outcome.result == "failed") ++summary.failed;
    if (outcome.result == "timeout") ++summary.timeouts;
}

} // namespace

// The second number in statm is the resident size in pages, so 25600 pages of 4096 bytes come to
// 100 MB.
double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0.0;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

SoakSummary RunSoak(GameSession& session, int levels, std::uint32_t seed,
                    const std::function<void(const std::string&)>& say) {
    Soak soak{session, std::mt19937(seed), {}, {}, say};
    // A quit request ends the soak before the asked number of levels; RunSoakLevels compares the
    // two numbers to notice it.
    for (int i = 1; i <= levels && !session.runtime().QuitRequested(); ++i) {
        ScriptAds(soak);
        if (soak.runtime().RunUntil(GameWatch::IsMenu, kScreenTimeout)) Wander(soak);
        if (!Settle(soak)) {
            // An unreached menu is counted and told with the buttons then on offer, and the
            // autopilot still gets its turn.
            ++soak.summary.unsettled;
            std::string shown;
            for (const std::string& path : PressableButtons())
                shown += " " + path;
            soak.say(fmt::format("level {}: the menu was not reached; pressable:{}", i, shown));
        }
        AutoplaySettings settings;
        // The autopilot gets its own seed each round: a soak seed of 100 gives 101, 102 and so on,
        // wrapping as unsigned numbers do.
        settings.seed = seed + static_cast<std::uint32_t>(i);
        RunAutoplay(session, settings, [&](const LevelOutcome& outcome) { Count(soak.summary, outcome); });
        DecideShowingAd(soak);
        // Collected before the progress line, so new errors of this round are told ahead of it and
        // the last round's are in the summary.
        CollectErrors(soak);
        if (i == 1 || i % 100 == 0 || i == levels)
            say(fmt::format("level {}: {} won, {} failed, {} timeouts; resident memory {:.0f} MB", i, soak.summary.won,
                            soak.summary.failed, soak.summary.timeouts, ResidentMegabytes()));
    }
    return soak.summary;
}
