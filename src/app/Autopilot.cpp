#include "app/Autopilot.h"

#include "app/GameSession.h"
#include "app/GameWatch.h"
#include "data/GameConstants.h"
#include "data/StoredKeys.h"
#include "platform/Log.h"
#include "platform/Operations.h"
#include "platform/input/DragTranslate.h"
#include "platform/physics/Collider.h"
#include "run/GameManager.h"
#include "run/PlayerMovement.h"
#include "run/SnakeBody.h"
#include "run/SnakeController.h"
#include "run/Tags.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

using namespace platform;

namespace {

constexpr float kLaneStep = 0.25f;
constexpr float kBlockedCost = 1000.0f;

bool Blocks(const Bounds& obstacle, float x, float clearance) {
    return x >= obstacle.min.x - clearance && x <= obstacle.max.x + clearance;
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
        for (const Bounds& obstacle : obstacles)
            if (obstacle.min.z < head.z + obstacleLookAhead && Blocks(obstacle, x, clearance)) cost += kBlockedCost;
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

// The first run of a process starts with the first drag; later ones with the start control.
void StartRun(Runtime& runtime, const Autopilot& pilot) {
    if (GameConstants::LevelStarted)
        CallControl("SnakeController.StartMovement", [] {
            if (SnakeController* chain = GameWatch::Chain()) chain->StartMovement();
        });
    pilot.Steer(runtime.clock().frameDelta);
    runtime.Frame();
}

bool PlayRun(Runtime& runtime, const Autopilot& pilot, double timeout) {
    return runtime.RunUntil(
        [&] {
            if (GameWatch::FinishCrossed() || GameWatch::IsFailed()) return true;
            pilot.Steer(runtime.clock().frameDelta);
            return false;
        },
        timeout);
}

void Snapshot(LevelOutcome& outcome) {
    if (const SnakeController* chain = GameWatch::Chain()) outcome.pieces = static_cast<int>(chain->BodyParts.size());
    outcome.cash = SnakeController::m_cash;
}

// Back to a level menu: the next level after a win, the same one again otherwise.
void MoveOn(bool advance) {
    GameManager* manager = GameWatch::Manager();
    if (!manager) return;
    if (advance)
        CallControl("GameManager.LevelComplete", [manager] { manager->LevelComplete(); });
    else
        CallControl("GameManager.Restart", [manager] { manager->ReloadScene(); });
}

LevelOutcome PlayLevel(Runtime& runtime, const Autopilot& pilot, const AutoplaySettings& settings) {
    LevelOutcome outcome;
    if (!runtime.RunUntil(GameWatch::IsMenu, settings.screenTimeout)) {
        outcome.result = "timeout";
        outcome.note = "the level menu did not show";
        return outcome;
    }
    outcome.level = GameWatch::Manager()->m_currentLevel;
    StartRun(runtime, pilot);
    const bool ended = PlayRun(runtime, pilot, settings.runTimeout);
    Snapshot(outcome);
    if (!ended) {
        outcome.result = "timeout";
        outcome.note = fmt::format("the finish was not reached within {} s", settings.runTimeout);
        MoveOn(false);
    } else if (GameWatch::IsFailed()) {
        outcome.result = "failed";
        MoveOn(false);
    } else if (!runtime.RunUntil(GameWatch::IsWinScreen, settings.screenTimeout)) {
        outcome.result = "timeout";
        outcome.note = fmt::format("finish crossed, no win screen within {} s", settings.screenTimeout);
        MoveOn(true);
    } else {
        outcome.result = "won";
        outcome.cash = SnakeController::m_cash;
        MoveOn(true);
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
