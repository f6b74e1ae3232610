/*
 * Plays a set number of levels from the menu to a result, turning the autopilot's decisions into
 * input events and stepping the runtime until the game reacts. For each level control passes from
 * reaching the menu to starting, steering and concluding the run, and these steps fill one
 * LevelOutcome that goes to the callback. What the player does to the game goes through
 * InputLog::Give, which applies an event and, while recording, keeps it with its frame, so that
 * Apply alone can repeat it. Each input is chosen from the game's state at that moment, and where
 * a screen or control is absent a "rescue" event takes the step directly.
 */
#include "app/Autoplay.h"

#include "app/GameSession.h"
#include "app/GameWatch.h"
#include "data/GameConstants.h"
#include "data/StoredKeys.h"
#include "platform/Guard.h"
#include "platform/Log.h"
#include "platform/Operations.h"
#include "platform/Runtime.h"
#include "platform/input/DragTranslate.h"
#include "platform/services/ads/SimulatedAdNetwork.h"
#include "platform/ui/Button.h"
#include "run/DonutLayer.h"
#include "run/GameManager.h"
#include "run/PlayerMovement.h"
#include "run/SnakeBody.h"
#include "run/SnakeController.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <string_view>
#include <vector>

using namespace platform;

namespace {

using Screen = ObjectRef GameManager::*;

// Press events carry a screen as one of these names, so a renamed entry no longer matches events
// recorded under the old name. The count is written out and must grow with a new row.
constexpr std::array<std::pair<std::string_view, Screen>, 4> kScreens{{
    {"levelFail", &GameManager::ui_levelFail},
    {"winMultiplier", &GameManager::ui_winMultiplier},
    {"unlockShape", &GameManager::ui_unlockShape},
    {"bonusOffer", &GameManager::ui_BonusPlayUI},
}};

// Null stands for no manager, no object and an object switched off in the hierarchy alike; callers
// read all three as "not shown".
GameObject* ShownScreen(Screen screen) {
    const GameManager* manager = GameWatch::Manager();
    GameObject* object = manager ? (manager->*screen).Get() : nullptr;
    return object && object->ActiveInHierarchy() ? object : nullptr;
}

GameObject* ShownScreen(std::string_view name) {
    for (const auto& [known, screen] : kScreens)
        if (known == name) return ShownScreen(screen);
    return nullptr;
}

// The button called `name` on a shown screen, where a player could click it.
Button* ShownButton(std::string_view screen, std::string_view name) {
    const GameObject* panel = ShownScreen(screen);
    if (!panel) return nullptr;
    // A button of the right name that cannot be clicked now is passed over, and the search goes on
    // to the next one with that name.
    for (Button* button : panel->GetComponentsInChildren<Button>())
        if (button->gameObject().Name() == name && button->CanClick()) return button;
    return nullptr;
}

// What the loop does where the scene's own controls do not lead on: the manager's and the chain's steps.
void Rescue(std::string_view what) {
    // A name that matches nothing, or whose object is absent, does nothing.
    GameManager* manager = GameWatch::Manager();
    SnakeController* chain = GameWatch::Chain();
    if (what == "StartMovement" && chain) return RunGuarded("StartMovement", [chain] { chain->StartMovement(); });
    if (what == "EnableFinger") {
        if (DragTranslate* finger = GameWatch::Finger()) finger->SetEnabled(true);
        return;
    }
    // Starting the chain and enabling the finger do not need the manager, so they are handled
    // above this check.
    if (!manager) return;
    if (what == "LevelComplete") return RunGuarded("LevelComplete", [manager] { manager->LevelComplete(); });
    if (what == "ReloadScene") return RunGuarded("ReloadScene", [manager] { manager->ReloadScene(); });
    if (what == "ScoreMultiplier") return RunGuarded("ScoreMultiplier", [manager] { manager->ScoreMultiplier(); });
}

} // namespace

void InputLog::Give(Runtime& runtime, const InputEvent& event) {
    Apply(event);
    if (!recording) return;
    events.push_back(event);
    // The frame is stamped on the stored copy only; the caller's event stays as it was, which lets
    // Player reuse one steering event.
    events.back().frame = runtime.clock().frame;
}

// Targets are looked up when the event is applied, not when it was made. A missing finger, button
// or ad skips the event silently; only an unknown kind is logged.
void InputLog::Apply(const InputEvent& event) {
    if (event.kind == "steer") {
        if (DragTranslate* finger = GameWatch::Finger()) finger->SteerTo(event.x);
    } else if (event.kind == "call") {
        Operations::CallAnywhere(event.name, event.args);
    } else if (event.kind == "press") {
        if (Button* button = ShownButton(event.target, event.name)) button->Click();
    } else if (event.kind == "watchAd") {
        SimulatedAdNetwork& ads = SimulatedAds();
        if (ads.Showing()) ads.WatchShowingToEnd();
    } else if (event.kind == "rescue") {
        Rescue(event.name);
    } else {
        Log::Warning("Replay: unknown input \"{}\" skipped", event.kind);
    }
}

// The note goes in brackets after the result: level 3 with result "failed" and note "x" begins
// "level 3: failed (x)", and without a note "level 3: failed".
std::string DescribeOutcome(const LevelOutcome& outcome) {
    std::string result = outcome.note.empty() ? outcome.result : fmt::format("{} ({})", outcome.result, outcome.note);
    return fmt::format("{} {}: {}, pieces {}, cash {}, coins {}", outcome.bonus ? "bonus level" : "level",
                       outcome.level, result, outcome.pieces, outcome.cash, outcome.coins);
}

namespace {

// Holds the runtime, settings and log by reference, so they must outlive it, while the pilot is
// its own and carries its state from level to level. It is filled by position in RunAutoplay, so
// the order of the first four fields matters.
struct Player {
    Runtime& runtime;
    Autopilot pilot;
    const AutoplaySettings& settings;
    InputLog& inputs;
    InputEvent steering = Event("steer"); // given every frame the finger moves, so made once

    void Give(const InputEvent& event) { inputs.Give(runtime, event); }
    static InputEvent Event(std::string kind, std::string name = "", std::string target = "") {
        InputEvent event;
        event.kind = std::move(kind);
        event.name = std::move(name);
        event.target = std::move(target);
        return event;
    }
    void Steer(float x) {
        steering.x = x;
        Give(steering);
    }
    void Call(std::string name, Json args = Json::array()) {
        InputEvent event = Event("call", std::move(name));
        event.args = std::move(args);
        Give(event);
    }
    bool PressButton(std::string_view screen, std::string name) {
        // Checked before giving, so no press is logged for a button that is not there. True means
        // a clickable button was found, not that the click led anywhere; callers use false to
        // choose another way on.
        if (!ShownButton(screen, name)) return false;
        Give(Event("press", std::move(name), std::string(screen)));
        return true;
    }
    void Rescue(std::string name) { Give(Event("rescue", std::move(name))); }
};

constexpr float kFirstDrag = 0.5f;
constexpr double kStartTimeout = 1.0;

// The first run of a process starts with the first drag; later ones with the start control.
bool StartRun(Player& player) {
    if (GameConstants::LevelStarted) {
        if (Operations::Has("SnakeController.StartMovement"))
            player.Call("SnakeController.StartMovement");
        else
            player.Rescue("StartMovement");
    } else if (DragTranslate* finger = GameWatch::Finger()) {
        // The target is set off from where the finger is now, so it is always a real move: from x
        // 1.0 it steers to 1.5.
        player.Steer(finger->transform().Position().x + kFirstDrag);
    }
    // Success is judged by the game running, not by the input given. With no finger to drag
    // nothing is sent, and the wait decides.
    return player.runtime.RunUntil(GameWatch::IsRunning, kStartTimeout);
}

constexpr double kStoppedSeconds = 3.0;
constexpr double kPanelTimeout = 5.0;

enum class RunEnd { Finish, Failed, Stopped, Timeout };

// The finger's next x: the pilot's step towards its aim, given as an input of its own.
class RecordedFinger {
public:
    explicit RecordedFinger(Player& player) : player_(player) {}
    void Steer(float deltaTime) {
        DragTranslate* finger = GameWatch::Finger();
        const float before = finger ? finger->transform().Position().x : 0.0f;
        const float x = player_.pilot.NextFingerX(deltaTime);
        // A finger that would stay where it is gives no event, so the log holds only real moves.
        // The pilot is asked even when there is no finger.
        if (finger && x != before) player_.Steer(x);
    }

private:
    Player& player_;
};

// The full width of the stretch: Report looks half of it, 10 units, to either side of a
// knock-back.
constexpr float kJoltStretch = 20.0f;

// Where the hand was thrown back: the most knock-backs within a short stretch of track, and where.
class JoltCounter {
public:
    void Watch() {
        const PlayerMovement* hand = GameWatch::Hand();
        const bool back = hand && hand->moveBack;
        // Only the change from forwards to backwards is noted, so a knock-back lasting many frames
        // counts once. This needs a call every frame.
        if (back && !wasBack_) at_.push_back(hand->transform().Position().z);
        wasBack_ = back;
    }
    // Centres the stretch on each knock-back in turn and keeps the fullest. With knock-backs at z
    // 100, 108, 115 and 160 the counts are 2, 3, 2 and 1, so it reports 3 at z 108. On a tie the
    // earliest noted stays.
    void Report(LevelOutcome& outcome) const {
        for (std::size_t i = 0; i < at_.size(); ++i) {
            int count = 0;
            for (float z : at_)
                count += std::fabs(z - at_[i]) <= kJoltStretch * 0.5f ? 1 : 0;
            if (count > outcome.jolts) outcome.jolts = count, outcome.joltZ = at_[i];
        }
    }

private:
    bool wasBack_ = false;
    std::vector<float> at_;
};

// A rewarded offer on the way (the magnet) pauses the run: the player watches it to the end.
RunEnd PlayRun(Player& player, double timeout, LevelOutcome& outcome) {
    // Negative means the run is not stopped at the moment.
    double stoppedSince = -1.0;
    // Timeout also serves as "not over yet" inside the loop, so it is what remains when RunUntil
    // gives up.
    RunEnd end = RunEnd::Timeout;
    RecordedFinger finger(player);
    JoltCounter jolts;
    player.runtime.RunUntil(
        [&] {
            jolts.Watch();
            if (GameWatch::FinishCrossed()) end = RunEnd::Finish;
            // Tested after the finish, so a failure seen in the same frame wins.
            if (GameWatch::IsFailed()) end = RunEnd::Failed;
            if (end != RunEnd::Timeout) return true;
            if (SimulatedAds().Showing()) player.Give(Player::Event("watchAd"));
            // A run paused by an ad on show does not count as stopped, or a long ad could end it.
            const bool stopped = !GameWatch::IsRunning() && !SimulatedAds().Showing();
            if (!stopped) stoppedSince = -1.0;
            if (stopped && stoppedSince < 0.0) stoppedSince = Time::NowPrecise();
            // The stop must be unbroken: stopped from 10.0 s, the run ends at 13.0 s, but if it
            // moves again at 12.9 s the count starts afresh at the next stop.
            if (stopped && Time::NowPrecise() - stoppedSince >= kStoppedSeconds) end = RunEnd::Stopped;
            if (end != RunEnd::Timeout) return true;
            // Steering comes last, so the frame that ends the run gives no further steering event.
            finger.Steer(player.runtime.clock().frameDelta);
            return false;
        },
        timeout);
    jolts.Report(outcome);
    return end;
}

// Adds up the flags set over all pieces: one with nuts and a cherry counts 2. Pieces without an
// object, body or layer add nothing.
int Decorations(const SnakeController& chain) {
    int count = 0;
    for (const ObjectRef& piece : chain.BodyParts)
        if (const GameObject* object = piece.Get())
            if (const SnakeBody* body = object->GetComponent<SnakeBody>(); body && body->donutLayer) {
                const DonutLayer& l = *body->donutLayer;
                for (bool on : {l.hasBottomJuice, l.hasTopJuice, l.hasNuts, l.hasStrawberry, l.hasStrawberryCream,
                                l.hasBunties, l.hasSprinkles, l.hasCherry, l.hasBanana, l.hasPine, l.hasPlate})
                    count += on ? 1 : 0;
            }
    return count;
}

// Without a chain, pieces and decorations keep their initial values; the cash is static and is
// read regardless.
void Snapshot(LevelOutcome& outcome) {
    if (const SnakeController* chain = GameWatch::Chain()) {
        outcome.pieces = static_cast<int>(chain->BodyParts.size());
        outcome.decorations = Decorations(*chain);
    }
    outcome.cash = SnakeController::m_cash;
}

// The win screen's plain reward, then the shape-unlock panel's "No thanks"; straight to the next level where the
// screens do not lead there.
void TakeRewardAndGoOn(Player& player) {
    if (Operations::Has("WinMultiplier.GetCoins"))
        player.Call("WinMultiplier.GetCoins");
    else
        player.PressButton("winMultiplier", "Continue");
    // The result is not checked: if the panel does not appear in time, the steps below find
    // nothing to press or call and go on.
    player.runtime.RunUntil([] { return ShownScreen(&GameManager::ui_unlockShape) != nullptr; }, kPanelTimeout);
    if (!player.PressButton("unlockShape", "Skip") && ShownScreen(&GameManager::ui_unlockShape))
        player.Call("UnlockShape.NextLevel", Json::array({false}));
    // Gives the last step a frame to take effect before the screens are checked; one still showing
    // means the controls did not lead on.
    player.runtime.Frame();
    if (ShownScreen(&GameManager::ui_winMultiplier) || ShownScreen(&GameManager::ui_unlockShape))
        player.Rescue("LevelComplete");
}

// The same level again, through the fail panel's restart where it shows.
void Retry(Player& player) {
    // The press happens inside this condition: once Restart is clicked the level is on its way,
    // and a second restart must not follow.
    if (!GameWatch::Manager() || player.PressButton("levelFail", "Restart")) return;
    if (Operations::Has("GameManager.Restart"))
        player.Call("GameManager.Restart");
    else
        player.Rescue("ReloadScene");
}

// Stopped in the finish area, the level is over even though its finish sequence did not end it: the drag comes
// back and the win screen opens as that sequence's last steps would, and play goes on to the next level.
void Stopped(Player& player, LevelOutcome& outcome) {
    const SnakeController* chain = GameWatch::Chain();
    // A missing chain counts as before the finish, so the level is retried.
    const bool inFinishArea = chain && chain->m_levelProgress >= 1.0f;
    outcome.result = "timeout";
    outcome.note = fmt::format("the run stopped at z {:.0f} {}", chain ? chain->transform().Position().z : 0.0f,
                               inFinishArea ? "in the finish area, the finish did not complete" : "before the finish");
    if (!inFinishArea) return Retry(player);
    player.Rescue("EnableFinger");
    player.Rescue("ScoreMultiplier");
    TakeRewardAndGoOn(player);
}

// Failed, Timeout and Stopped are settled inside the switch; only Finish goes on below it. The
// seconds are set for a failed or won level only, and before the restart or reward, so the time
// those take is left out.
void Conclude(Player& player, RunEnd end, LevelOutcome& outcome, double started) {
    const AutoplaySettings& settings = player.settings;
    switch (end) {
    case RunEnd::Failed:
        outcome.result = "failed";
        if (const PlayerMovement* hand = GameWatch::Hand()) {
            const platform::Vec3 at = hand->transform().Position();
            outcome.note = fmt::format("the hand hit an obstacle at x {:.1f}, z {:.0f}", at.x, at.z);
        }
        outcome.seconds = Time::NowPrecise() - started;
        return Retry(player);
    case RunEnd::Timeout:
        outcome.result = "timeout";
        outcome.note = fmt::format("the finish was not reached within {} s", settings.runTimeout);
        return Retry(player);
    case RunEnd::Stopped:
        return Stopped(player, outcome);
    case RunEnd::Finish:
        break;
    }
    if (!player.runtime.RunUntil(GameWatch::IsWinScreen, settings.screenTimeout)) {
        outcome.result = "timeout";
        outcome.note = fmt::format("finish crossed, the win screen did not open within {} s", settings.screenTimeout);
        return player.Rescue("LevelComplete");
    }
    outcome.result = "won";
    // Replaces the cash from the snapshot, taken when the finish was crossed, with the amount at
    // the win screen.
    outcome.cash = SnakeController::m_cash;
    outcome.seconds = Time::NowPrecise() - started;
    TakeRewardAndGoOn(player);
}

bool ReachMenu(Player& player) {
    // False means the menu did not show in time. Taking a bonus offer needs a second wait, because
    // the level is set up again.
    if (!player.runtime.RunUntil(GameWatch::IsMenu, player.settings.screenTimeout)) return false;
    // A bonus level offered in the menu is taken; it sets the level up again in place.
    if (player.settings.takeBonusOffers && player.PressButton("bonusOffer", "Play"))
        return player.runtime.RunUntil(GameWatch::IsMenu, player.settings.screenTimeout);
    return true;
}

LevelOutcome PlayLevel(Player& player) {
    LevelOutcome outcome;
    if (!ReachMenu(player)) {
        outcome.result = "timeout";
        outcome.note = "the level menu did not show";
        return outcome;
    }
    outcome.level = GameWatch::Manager()->m_currentLevel;
    outcome.bonus = GameWatch::Manager()->isBonusLevel;
    const double started = Time::NowPrecise();
    if (!StartRun(player)) {
        outcome.result = "timeout";
        outcome.note = "the run did not start";
        Retry(player);
    } else {
        const RunEnd end = PlayRun(player, player.settings.runTimeout, outcome);
        // Must come before Conclude, which may restart the level or go on to the next, so that the
        // pieces counted are those of this run.
        Snapshot(outcome);
        Conclude(player, end, outcome, started);
    }
    // One more frame lets the restart or reward act before the coins are read.
    player.runtime.Frame();
    outcome.coins = Keys::Coins.Get();
    return outcome;
}

} // namespace

void RunAutoplay(GameSession& session, const AutoplaySettings& settings,
                 const std::function<void(const LevelOutcome&)>& onLevel, InputLog& inputs) {
    Player player{session.runtime(), Autopilot(settings.skill, settings.seed), settings, inputs};
    // Each turn is one attempt, so a retry uses up a turn: with 3 levels set and the first failed,
    // its repeat is the second turn. Quitting is checked between attempts, and the pilot is not
    // seeded again.
    for (int i = 0; i < settings.levels && !session.runtime().QuitRequested(); ++i)
        onLevel(PlayLevel(player));
}

void RunAutoplay(GameSession& session, const AutoplaySettings& settings,
                 const std::function<void(const LevelOutcome&)>& onLevel) {
    // This log lasts only for the call, for callers that do not need the inputs afterwards.
    InputLog inputs;
    RunAutoplay(session, settings, onLevel, inputs);
}
