// The running game headless: frames of a level with chains of 1 to 1,000 pieces, a whole 60-second level played by
// the autopilot, the frame of levels from 300 m to 19.2 km long with the same content near the hand, and a load of
// the whole game scene.
// Every case builds its own session in memory (no disk store) and times only frames, by the thread's CPU clock.

#include "BenchClock.h"
#include "BenchRun.h"
#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "app/GameWatch.h"
#include "content/FinishAreas.h"
#include "content/Scenes.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/input/DragTranslate.h"
#include "run/SnakeController.h"
#include "run/Tags.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <utility>

namespace {

using namespace platform;

const std::filesystem::path& DataDir() {
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("frimblo-level-bench-" + std::to_string(::getpid()));
    return dir;
}

// The first shipped level's items repeated every tile along a floor of `length` metres; with `partTile`, a last
// part of a tile too, up to the finish area, so even a level shorter than a tile has items near the hand.
// Level 1's items laid end to end; past `mostDonuts` loose donuts the rest stand as cash in their places, so the
// track stays as full while the chain stops growing.
LevelLayout TiledLevel(float length, bool withItems, bool partTile = false, int mostDonuts = INT_MAX) {
    const LevelLayout tile = LoadLevelLayout(Resources::Root() / "levels" / "level01.json");
    LevelLayout level = tile;
    level.name = "Bench";
    level.length = length;
    level.items.clear();
    if (!withItems) return level;
    const float end = partTile ? length - kFinishAreaLength : length;
    for (float offset = 0.0f; offset + (partTile ? 0.0f : tile.length) <= end; offset += tile.length)
        for (LayoutItem item : tile.items) {
            item.z += offset;
            if (item.z >= end) continue;
            if (item.type == ItemType::Donut && mostDonuts-- <= 0) {
                item.type = ItemType::Cash;
                item.walk.reset();
            }
            level.items.push_back(item);
        }
    return level;
}

std::unique_ptr<GameSession> StartedRun(const LevelLayout& level) {
    return StartedRun(level, DataDir());
}

// Out of line, so a profiler can collect only the timed frames (valgrind --toggle-collect='*TimeFrames*').
template <class F> [[gnu::noinline]] double TimeFrames(Runtime& runtime, int frames, F&& beforeEach) {
    double seconds = 0.0;
    for (int i = 0; i < frames; ++i) {
        beforeEach();
        const double start = ThreadSeconds();
        runtime.Frame();
        seconds += ThreadSeconds() - start;
    }
    return seconds;
}

// Where the chain's last piece is, seen from the hand.
Vec3 TailOffset(const SnakeController& chain) {
    const GameObject* last = chain.BodyParts.empty() ? nullptr : chain.BodyParts.back().Get();
    return last ? last->transform().Position() - chain.transform().Position() : Vec3{0.0f};
}

// The columns of a long chain close up behind the hand one after another, so for seconds after it is grown its last
// columns still slide through each other, their pieces touching and parting every step. Runs on until the last piece
// keeps its place behind the hand for a second (or a minute has passed).
bool SettleChain(Runtime& runtime, const SnakeController& chain) {
    Vec3 before = TailOffset(chain);
    for (int second = 0; second < 60; ++second) {
        runtime.RunSeconds(1.0);
        const Vec3 now = TailOffset(chain);
        if (glm::distance(now, before) < 0.001f) return true;
        before = now;
    }
    return false;
}

// A chain of `pieces` on an empty 2 km floor, grown at the start and settled, then frames of the run.
void ChainFrame(benchmark::State& state) {
    const int pieces = static_cast<int>(state.range(0));
    auto session = StartedRun(TiledLevel(2000.0f, false));
    Runtime& runtime = session->runtime();
    SnakeController* chain = GameWatch::Chain();
    if (!chain || !GameWatch::IsRunning()) return state.SkipWithError("the run did not start");
    GrowChainTo(runtime, *chain, pieces);
    if (!SettleChain(runtime, *chain)) return state.SkipWithError("the chain did not settle");
    const int grown = static_cast<int>(chain->BodyParts.size());
    double total = 0.0;
    long long frames = 0;
    for (auto _ : state) {
        const double seconds = TimeFrames(runtime, 60, [] {});
        total += seconds;
        frames += 60;
        state.SetIterationTime(seconds);
    }
    state.counters["pieces"] = grown;
    state.counters["ns_per_piece_frame"] = total * 1e9 / (static_cast<double>(frames) * grown);
}

// A 1,200 m level (60 s at the hand's usual speed) built from the first level's items, played by the
// autopilot from the start of the run to its end or 60 game seconds. The argument is the most loose donuts on it
// (-1: all of level 1's, and the chain grows past a hundred pieces). Only the frames are timed, not the pilot.
void WholeLevel(benchmark::State& state) {
    const int mostDonuts = state.range(0) < 0 ? INT_MAX : static_cast<int>(state.range(0));
    int frames = 0;
    std::size_t pieces = 0, mostPieces = 0;
    for (auto _ : state) {
        auto session = StartedRun(TiledLevel(1200.0f, true, false, mostDonuts));
        Runtime& runtime = session->runtime();
        Autopilot pilot;
        frames = 0;
        double seconds = 0.0;
        for (; frames < 3600 && GameWatch::IsRunning(); ++frames) {
            seconds += TimeFrames(runtime, 1, [&] {
                const float x = pilot.NextFingerX(1.0f / 60.0f);
                if (DragTranslate* finger = GameWatch::Finger()) finger->SteerTo(x);
            });
            if (const SnakeController* chain = GameWatch::Chain()) {
                pieces = chain->BodyParts.size();
                mostPieces = std::max(mostPieces, pieces);
            }
        }
        state.SetIterationTime(seconds);
    }
    state.counters["frames"] = frames;
    state.counters["pieces_at_end"] = static_cast<double>(pieces);
    state.counters["most_pieces"] = static_cast<double>(mostPieces);
}

// The first two seconds of a run on levels of growing length: the content near the hand is the same.
void LevelLength(benchmark::State& state) {
    auto session = StartedRun(TiledLevel(static_cast<float>(state.range(0)), true, true));
    Runtime& runtime = session->runtime();
    if (!GameWatch::IsRunning()) return state.SkipWithError("the run did not start");
    for (auto _ : state)
        state.SetIterationTime(TimeFrames(runtime, 1, [] {}));
}

// The game scene loaded again over itself with every shipped level and bonus level, as after a bonus level: the
// frame that unloads the old scene and builds the new one, and the next, where its level is set up.
void GameSceneLoad(benchmark::State& state) {
    GameSession session(BenchLaunch(DataDir()));
    Runtime& runtime = session.runtime();
    if (!runtime.RunUntil(GameWatch::IsMenu, 30.0)) return state.SkipWithError("the level menu did not open");
    for (auto _ : state) {
        bool requested = false;
        state.SetIterationTime(TimeFrames(runtime, 2, [&] {
            if (!std::exchange(requested, true)) runtime.scenes().LoadScene(kGameScene);
        }));
    }
    if (!GameWatch::IsMenu()) state.SkipWithError("the reloaded scene shows no level menu");
}

BENCHMARK(ChainFrame)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(WholeLevel)->Arg(19)->Arg(-1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(GameSceneLoad)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LevelLength)
    ->Arg(300)
    ->Arg(1200)
    ->Arg(4800)
    ->Arg(19200)
    ->Iterations(120)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
