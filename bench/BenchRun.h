#pragma once
// Starting a run of one level in a game scene, and growing its chain, for the benchmarks that time a run.

#include "app/GameSession.h"
#include "app/GameWatch.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/input/DragTranslate.h"
#include "run/SnakeController.h"
#include "run/Tags.h"

#include <filesystem>
#include <memory>
#include <vector>

// A quiet launch straight into the game scene, its save kept in memory.
inline LaunchSettings BenchLaunch(const std::filesystem::path& dataDir) {
    platform::Log::SetConsoleEnabled(false);
    LaunchSettings launch;
    launch.dataDir = dataDir;
    launch.logFile = dataDir / "log.txt";
    launch.diskStore = false;
    launch.start = ScenarioStart::Game;
    return launch;
}

// The game scene with `level` as its only level, its run started by a small drag.
inline std::unique_ptr<GameSession> StartedRun(const LevelLayout& level, const std::filesystem::path& dataDir) {
    using namespace platform;
    LaunchSettings launch = BenchLaunch(dataDir);
    launch.levels = std::vector<LevelLayout>{level};
    auto session = std::make_unique<GameSession>(launch);
    Runtime& runtime = session->runtime();
    runtime.RunUntil(GameWatch::IsMenu, 30.0);
    if (DragTranslate* finger = GameWatch::Finger()) finger->SteerTo(finger->transform().Position().x + 0.5f);
    runtime.RunUntil(GameWatch::IsRunning, 1.0);
    return session;
}

// Grows a running chain to a given length the way pickups do, a few frames apart so the pieces settle.

inline void GrowChainTo(platform::Runtime& runtime, SnakeController& chain, int pieces) {
    using namespace platform;
    for (int i = 1; i < pieces; ++i) {
        GameObject& donut = Instantiate(*chain.shapeTemplates[5], chain.transform().Position(), QuatIdentity());
        donut.SetTag(Tag::Coin);
        chain.GrowSnake(donut);
        donut.SetTag(Tag::Untagged);
        if (i % 25 == 0) runtime.Frame();
    }
    runtime.RunSeconds(1.0);
}
