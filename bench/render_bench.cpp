// Frame cost of the renderer on an offscreen target, each frame waited for until the GL has finished it.
// GameAt540x960: the game's own scene (track, sky, side props, HUD) during a run with a chain of 100 or 300 pieces,
// without multisampling (the game's choice on software GL) and multisampled 4x; the mean, p95 and max frame; the
// simulation between frames is not timed. HundredDonuts / HundredSpheres: a bare grid of one mesh at 720x1280, for the
// cost of a mesh's size alone.

#include "BenchRun.h"
#include "app/GameSession.h"
#include "app/GameWatch.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Runtime.h"
#include "platform/Screen.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/input/DragTranslate.h"
#include "render/OffscreenContext.h"
#include "render/RenderScaleController.h"
#include "render/SceneRenderer.h"
#include "run/SnakeController.h"
#include "run/Tags.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

using Clock = std::chrono::steady_clock;

std::unique_ptr<render::OffscreenContext> MakeContext(benchmark::State& state, int width, int height) {
    try {
        auto gl = std::make_unique<render::OffscreenContext>(width, height);
        Screen::SetSize(width, height);
        return gl;
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
}

// Times each draw until the GL has finished it, calling `between` untimed before each; reports the mean (manual
// time), p95, max, and the median and fastest (which a busy machine disturbs least), with the last frame's draw
// calls and triangles. With a `controller`, each frame's time picks the render scale of the next, as the window does.
template <class F>
void TimeDraws(benchmark::State& state, render::SceneRenderer& renderer, int width, int height, F&& between,
               render::RenderScaleController* controller = nullptr) {
    render::RenderStats stats;
    std::vector<double> frames;
    for (auto _ : state) {
        between();
        const auto start = Clock::now();
        stats = renderer.Draw(width, height);
        glFinish(); // count the GPU's work, not just the commands
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        frames.push_back(seconds * 1000.0);
        state.SetIterationTime(seconds);
        if (controller) renderer.SetRenderScale(controller->Add(seconds * 1000.0));
    }
    state.counters["scale"] = renderer.RenderScale();
    std::sort(frames.begin(), frames.end());
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["triangles"] = stats.triangles;
    state.counters["cpuMs"] = stats.cpuMs;
    if (frames.empty()) return;
    state.counters["p95Ms"] = frames[std::min(frames.size() - 1, frames.size() * 95 / 100)];
    state.counters["medianMs"] = frames[frames.size() / 2];
    state.counters["minMs"] = frames.front();
    state.counters["maxMs"] = frames.back();
}

// A run of the first shipped level's scene on a 2 km floor with no items, its chain grown to `pieces`.
std::unique_ptr<GameSession> RunWithChain(int pieces) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("frimblo-render-bench-" + std::to_string(::getpid()));
    LevelLayout level = LoadLevelLayout(Resources::Root() / "levels" / "level01.json");
    level.items.clear();
    level.name = "Bench";
    level.length = 2000.0f;
    auto session = StartedRun(level, dir);
    Runtime& runtime = session->runtime();
    SnakeController* chain = GameWatch::Chain();
    if (!chain) return session;
    GrowChainTo(runtime, *chain, pieces);
    return session;
}

void BM_GameAt540x960(benchmark::State& state) {
    constexpr int kWidth = 540, kHeight = 960;
    auto gl = MakeContext(state, kWidth, kHeight);
    if (!gl) return;
    auto session = RunWithChain(static_cast<int>(state.range(0)));
    if (!GameWatch::IsRunning()) return state.SkipWithError("the run did not start");
    Runtime& runtime = session->runtime();
    render::SceneRenderer renderer(gl->IsGles(), static_cast<int>(state.range(1)));
    render::RenderScaleController controller;
    const bool adaptive = state.range(2) == 0;
    if (!adaptive) renderer.SetRenderScale(static_cast<double>(state.range(2)) / 100.0);
    TimeDraws(
        state, renderer, kWidth, kHeight, [&runtime] { runtime.Frame(); }, adaptive ? &controller : nullptr);
    if (const SnakeController* chain = GameWatch::Chain())
        state.counters["pieces"] = static_cast<double>(chain->BodyParts.size());
}

void MeshGrid(benchmark::State& state, const char* mesh) {
    constexpr int kWidth = 720, kHeight = 1280;
    auto gl = MakeContext(state, kWidth, kHeight);
    if (!gl) return;
    Runtime runtime;
    GameObject& eye = GameObject::Create("Camera");
    eye.SetTag(kMainCameraTag);
    eye.transform().SetPosition({0.0f, 13.0f, -9.0f});
    eye.transform().SetEulerAngles({30.0f, 0.0f, 0.0f});
    eye.AddComponent<Camera>();
    const MaterialRef dough = MakeMaterial("Dough", {0.94f, 0.78f, 0.55f, 1.0f});
    for (int i = 0; i < 100; ++i) {
        GameObject& piece = GameObject::Create("Piece");
        piece.transform().SetPosition(
            {static_cast<float>(i % 5) * 1.8f - 3.6f, 0.4f, static_cast<float>(i / 5) * 1.8f});
        piece.AddComponent<MeshRenderer>(mesh, dough);
    }
    runtime.Frame();
    render::SceneRenderer renderer(gl->IsGles());
    TimeDraws(state, renderer, kWidth, kHeight, [] {});
}

// "torus" is the engine's 256-triangle ring; "sphere" stands in for a heavier mesh.
void BM_HundredDonuts(benchmark::State& state) {
    MeshGrid(state, "torus");
}
void BM_HundredSpheres(benchmark::State& state) {
    MeshGrid(state, "sphere");
}
// Pieces, samples per pixel, then the 3D scene's share of each axis in hundredths (0: picked by frame times).
BENCHMARK(BM_GameAt540x960)
    ->Args({100, 1, 100})
    ->Args({300, 1, 100})
    ->Args({300, 1, 0})
    ->Args({300, 4, 100})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_HundredDonuts)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_HundredSpheres)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
