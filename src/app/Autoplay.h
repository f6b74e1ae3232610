#pragma once
// Plays levels one after another with the autopilot, starting each run as a player would and leaving the win
// screen, the shape-unlock panel and the fail panel through their controls, and tells what happened in each.
// Every input it gives the game goes through an InputLog, so a run can be written down and played back.

#include "app/Autopilot.h"
#include "platform/Resources.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

class GameSession;
namespace platform {
class Runtime;
}

struct LevelOutcome {
    int level = 0;
    std::string result;   // "won", "failed", "timeout"
    std::string note;     // why a timeout happened
    int pieces = 0;       // chain length at the finish (or when the run ended)
    int cash = 0;         // run cash at the finish
    int decorations = 0;  // decorations on the chain's pieces at the finish
    double seconds = 0.0; // from the start of the run to the win screen (or the end of the run)
    int coins = 0;
    bool bonus = false;
    int jolts = 0;      // the most times the hand was thrown back within a few units of track
    float joltZ = 0.0f; // where
};

// "level 3: won, pieces 12, cash 48, coins 248"
std::string DescribeOutcome(const LevelOutcome& outcome);

// One input given to the game between two frames: the frame after which it came, what it was and its values.
struct InputEvent {
    long long frame = 0;
    std::string kind; // "steer" (x), "call" (operation, args), "press" (screen, button), "watchAd", or a rescue
    float x = 0.0f;
    std::string name, target;
    platform::Json args = platform::Json::array();
};

// The inputs of a session as they are given, when recording; gives each one to the game either way.
class InputLog {
public:
    bool recording = false;
    std::vector<InputEvent> events;

    void Give(platform::Runtime& runtime, const InputEvent& event);
    static void Apply(const InputEvent& event);
};

struct AutoplaySettings {
    int levels = 1;
    double runTimeout = 150.0;   // game seconds from the start of a run to the finish
    double screenTimeout = 30.0; // game seconds for the menu or the win screen to show
    PilotSkill skill = PilotSkill::Good;
    std::uint32_t seed = 1;
    bool takeBonusOffers = true; // plays the bonus level when the level menu offers one
};

// Plays the levels in `session`, calling `onLevel` after each one; inputs go through `inputs`.
void RunAutoplay(GameSession& session, const AutoplaySettings& settings,
                 const std::function<void(const LevelOutcome&)>& onLevel, InputLog& inputs);
void RunAutoplay(GameSession& session, const AutoplaySettings& settings,
                 const std::function<void(const LevelOutcome&)>& onLevel);
