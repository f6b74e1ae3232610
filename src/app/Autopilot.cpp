#include "app/Autopilot.h"

#include "app/GameSession.h"
#include "app/GameWatch.h"
#include "data/GameConstants.h"
#include "data/StoredKeys.h"
#include "platform/Log.h"
#include "platform/Operations.h"
#include "platform/input/DragTranslate.h"
#include "platform/physics/Collider.h"
#include "platform/services/ads/SimulatedAdNetwork.h"
#include "platform/ui/Button.h"
#include "run/GameManager.h"
#include "run/PlayerMovement.h"
#include "run/SnakeBody.h"
#include "run/SnakeController.h"
#include "run/Tags.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string_view>

using namespace platform;

namespace {

constexpr float kLaneStep = 0.25f;
constexpr float kBlockedCost = 1000.0f;

// Whether moving sideways from `from` to `to` meets the obstacle's band (widened by `clearance`) in front of it.
bool Blocks(const Bounds& obstacle, float from, float to, float clearance) {
    return std::max(from, to) >= obstacle.min.x - clearance && std::min(from, to) <= obstacle.max.x + clearance;
}

std::vector<Vec3> LooseDonutsAhead(const Vec3& head, float lookAhead) {
    std::vector<Vec3> donuts;
    for (GameObject* donut : GameObject::FindGameObjectsWithTag(Tag::Coin)) {
        const SnakeBody* body = donut->GetComponent<SnakeBody>();
        const Vec3 at = donut->transform().Position();
        if (body && !body->is_attached && at.z > head.z + 0.5f && at.z < head.z + lookAhead) donuts.push_back(at);
    }
    return donuts;
}

std::vector<Bounds> ObstaclesAhead(const Vec3& head, float lookAhead) {
    std::vector<Bounds> obstacles;
    for (GameObject* obstacle : GameObject::FindGameObjectsWithTag(Tag::Obstacle)) {
        const Collider* collider = obstacle->GetComponentInChildren<Collider>();
        if (!collider) continue;
        const Bounds bounds = collider->WorldBounds();
        if (bounds.max.z > head.z - 1.0f && bounds.min.z < head.z + lookAhead) obstacles.push_back(bounds);
    }
    return obstacles;
}

} // namespace

float Autopilot::ChooseX(const Vec3& head, const std::vector<Vec3>& looseDonuts, const std::vector<Bounds>& obstacles,
                         float xLimit) const {
    float goal = head.x;
    float nearest = lookAhead;
    for (const Vec3& donut : looseDonuts)
        if (donut.z > head.z && donut.z - head.z < nearest) {
            nearest = donut.z - head.z;
            goal = donut.x;
        }
    float best = head.x;
    float bestCost = INFINITY;
    for (float x = -xLimit; x <= xLimit + 0.001f; x += kLaneStep) {
        float cost = std::fabs(x - goal) + 0.1f * std::fabs(x - head.x);
        // Forward distance run while the finger gets to x: an obstacle closer than that is in the way of the move.
        const float moveDistance = std::fabs(x - head.x) / steerSpeed * runSpeed + clearance;
        for (const Bounds& obstacle : obstacles) {
            const float ahead = std::max(0.0f, obstacle.min.z - head.z);
            if (ahead > obstacleLookAhead) continue;
            const bool inTheWay =
                Blocks(obstacle, x, x, clearance) || (ahead < moveDistance && Blocks(obstacle, head.x, x, clearance));
            if (inTheWay) cost += kBlockedCost / (1.0f + ahead); // the nearest one counts most
        }
        if (cost < bestCost) {
            bestCost = cost;
            best = x;
        }
    }
    return best;
}

bool Autopilot::Steer(float deltaTime) const {
    PlayerMovement* hand = GameWatch::Hand();
    DragTranslate* finger = GameWatch::Finger();
    if (!hand || !finger) return false;
    const Vec3 head = hand->transform().Position();
    const float target =
        ChooseX(head, LooseDonutsAhead(head, lookAhead), ObstaclesAhead(head, obstacleLookAhead), hand->xLimit);
    const float step = steerSpeed * deltaTime;
    return finger->SteerTo(head.x + std::clamp(target - head.x, -step, step));
}

std::string DescribeOutcome(const LevelOutcome& outcome) {
    std::string result = outcome.note.empty() ? outcome.result : fmt::format("{} ({})", outcome.result, outcome.note);
    return fmt::format("level {}: {}, pieces {}, cash {}, coins {}", outcome.level, result, outcome.pieces,
                       outcome.cash, outcome.coins);
}

namespace {

// A start control of the scene, as a player would press it; the component's own operation when the scene binds
// none under that name.
template <class Fallback> void CallControl(const char* operation, Fallback&& fallback) {
    if (Operations::Has(operation)) {
        Operations::CallAnywhere(operation);
        return;
    }
    RunGuarded(operation, fallback);
}

constexpr float kFirstDrag = 0.5f;
constexpr double kStartTimeout = 1.0;

// The first run of a process starts with the first drag; later ones with the start control.
bool StartRun(Runtime& runtime) {
    if (GameConstants::LevelStarted) {
        CallControl("SnakeController.StartMovement", [] {
            if (SnakeController* chain = GameWatch::Chain()) chain->StartMovement();
        });
    } else if (DragTranslate* finger = GameWatch::Finger()) {
        finger->SteerTo(finger->transform().Position().x + kFirstDrag);
    }
    return runtime.RunUntil(GameWatch::IsRunning, kStartTimeout);
}

constexpr double kStoppedSeconds = 3.0;
constexpr double kPanelTimeout = 5.0;

enum class RunEnd { Finish, Failed, Stopped, Timeout };

// A rewarded offer on the way (the magnet) pauses the run: a simple player watches it to the end.
RunEnd PlayRun(Runtime& runtime, const Autopilot& pilot, double timeout) {
    double stoppedSince = -1.0;
    RunEnd end = RunEnd::Timeout;
    runtime.RunUntil(
        [&] {
            if (GameWatch::FinishCrossed()) end = RunEnd::Finish;
            if (GameWatch::IsFailed()) end = RunEnd::Failed;
            if (end != RunEnd::Timeout) return true;
            SimulatedAdNetwork& ads = SimulatedAds();
            if (ads.Showing()) ads.WatchShowingToEnd();
            const bool stopped = !GameWatch::IsRunning() && !ads.Showing();
            if (!stopped) stoppedSince = -1.0;
            if (stopped && stoppedSince < 0.0) stoppedSince = Time::NowPrecise();
            if (stopped && Time::NowPrecise() - stoppedSince >= kStoppedSeconds) end = RunEnd::Stopped;
            if (end != RunEnd::Timeout) return true;
            pilot.Steer(runtime.clock().frameDelta);
            return false;
        },
        timeout);
    return end;
}

void Snapshot(LevelOutcome& outcome) {
    if (const SnakeController* chain = GameWatch::Chain()) outcome.pieces = static_cast<int>(chain->BodyParts.size());
    outcome.cash = SnakeController::m_cash;
}

bool ScreenShown(const ObjectRef GameManager::*screen) {
    const GameManager* manager = GameWatch::Manager();
    const GameObject* object = manager ? (manager->*screen).Get() : nullptr;
    return object && object->ActiveInHierarchy();
}

void CompleteLevel() {
    if (GameManager* manager = GameWatch::Manager())
        RunGuarded("LevelComplete", [manager] { manager->LevelComplete(); });
}

// Clicks the button called `name` on a screen, as a player would; false when the screen has none to click.
bool Press(const ObjectRef GameManager::*screen, std::string_view name) {
    const GameManager* manager = GameWatch::Manager();
    const GameObject* panel = manager ? (manager->*screen).Get() : nullptr;
    if (!panel || !panel->ActiveInHierarchy()) return false;
    for (Button* button : panel->GetComponentsInChildren<Button>())
        if (button->gameObject().Name() == name) return button->Click();
    return false;
}

// The win screen's plain reward, then the shape-unlock panel's next level; straight to the next level where the
// screens do not lead there.
void TakeRewardAndGoOn(Runtime& runtime) {
    if (Operations::Has("WinMultiplier.GetCoins"))
        Operations::CallAnywhere("WinMultiplier.GetCoins");
    else
        Press(&GameManager::ui_winMultiplier, "Continue");
    runtime.RunUntil([] { return ScreenShown(&GameManager::ui_unlockShape); }, kPanelTimeout);
    // "No thanks": the next level without changing the shape.
    if (!Press(&GameManager::ui_unlockShape, "Skip") && ScreenShown(&GameManager::ui_unlockShape))
        Operations::CallAnywhere("UnlockShape.NextLevel", Json::array({false}));
    runtime.Frame();
    if (ScreenShown(&GameManager::ui_winMultiplier) || ScreenShown(&GameManager::ui_unlockShape)) CompleteLevel();
}

// The same level again, through the fail panel's restart where it shows.
void Retry() {
    GameManager* manager = GameWatch::Manager();
    if (!manager || Press(&GameManager::ui_levelFail, "Restart")) return;
    CallControl("GameManager.Restart", [manager] { manager->ReloadScene(); });
}

// Stopped in the finish area, the level is over even though its finish sequence did not end it: the drag comes
// back and the win screen opens as that sequence's last steps would, and play goes on to the next level.
void Stopped(Runtime& runtime, LevelOutcome& outcome) {
    const SnakeController* chain = GameWatch::Chain();
    const bool inFinishArea = chain && chain->m_levelProgress >= 1.0f;
    outcome.result = "timeout";
    outcome.note = fmt::format("the run stopped at z {:.0f} {}", chain ? chain->transform().Position().z : 0.0f,
                               inFinishArea ? "in the finish area, the finish did not complete" : "before the finish");
    if (!inFinishArea) return Retry();
    if (DragTranslate* finger = GameWatch::Finger()) finger->SetEnabled(true);
    if (GameManager* manager = GameWatch::Manager())
        RunGuarded("ScoreMultiplier", [manager] { manager->ScoreMultiplier(); });
    TakeRewardAndGoOn(runtime);
}

void Conclude(Runtime& runtime, RunEnd end, const AutoplaySettings& settings, LevelOutcome& outcome) {
    switch (end) {
    case RunEnd::Failed:
        outcome.result = "failed";
        return Retry();
    case RunEnd::Timeout:
        outcome.result = "timeout";
        outcome.note = fmt::format("the finish was not reached within {} s", settings.runTimeout);
        return Retry();
    case RunEnd::Stopped:
        return Stopped(runtime, outcome);
    case RunEnd::Finish:
        break;
    }
    if (!runtime.RunUntil(GameWatch::IsWinScreen, settings.screenTimeout)) {
        outcome.result = "timeout";
        outcome.note = fmt::format("finish crossed, the win screen did not open within {} s", settings.screenTimeout);
        return CompleteLevel();
    }
    outcome.result = "won";
    outcome.cash = SnakeController::m_cash;
    TakeRewardAndGoOn(runtime);
}

LevelOutcome PlayLevel(Runtime& runtime, const Autopilot& pilot, const AutoplaySettings& settings) {
    LevelOutcome outcome;
    if (!runtime.RunUntil(GameWatch::IsMenu, settings.screenTimeout)) {
        outcome.result = "timeout";
        outcome.note = "the level menu did not show";
        return outcome;
    }
    outcome.level = GameWatch::Manager()->m_currentLevel;
    if (!StartRun(runtime)) {
        outcome.result = "timeout";
        outcome.note = "the run did not start";
        Retry();
    } else {
        const RunEnd end = PlayRun(runtime, pilot, settings.runTimeout);
        Snapshot(outcome);
        Conclude(runtime, end, settings, outcome);
    }
    runtime.Frame();
    outcome.coins = Keys::Coins.Get();
    return outcome;
}

} // namespace

void RunAutoplay(GameSession& session, const AutoplaySettings& settings,
                 const std::function<void(const LevelOutcome&)>& onLevel) {
    Autopilot pilot;
    for (int i = 0; i < settings.levels && !session.runtime().QuitRequested(); ++i)
        onLevel(PlayLevel(session.runtime(), pilot, settings));
}
