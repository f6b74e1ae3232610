// Frame cost of the renderer on an offscreen target, each frame waited for until the GL has finished it: a hundred
// donuts at 720x1280 at two mesh sizes, and 100 and 300 donuts at 540x960 with the mean, p95 and max frame.

#include "platform/GameObject.h"
#include "platform/Runtime.h"
#include "platform/Screen.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshRenderer.h"
#include "render/OffscreenContext.h"
#include "render/SceneRenderer.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

using namespace platform;

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;

void Scene(const char* mesh, int count) {
    GameObject& eye = GameObject::Create("Camera");
    eye.SetTag(kMainCameraTag);
    eye.transform().SetPosition({0.0f, 13.0f, -9.0f});
    eye.transform().SetEulerAngles({30.0f, 0.0f, 0.0f});
    eye.AddComponent<Camera>();
    const MaterialRef dough = MakeMaterial("Dough", {0.94f, 0.78f, 0.55f, 1.0f});
    for (int i = 0; i < count; ++i) {
        GameObject& donut = GameObject::Create("Dounut");
        donut.transform().SetPosition(
            {static_cast<float>(i % 5) * 1.8f - 3.6f, 0.4f, static_cast<float>(i / 5) * 1.8f});
        donut.AddComponent<MeshRenderer>(mesh, dough);
    }
}

void DrawFrames(benchmark::State& state, const char* mesh, int count = 100, int width = kWidth, int height = kHeight) {
    std::unique_ptr<render::OffscreenContext> gl;
    try {
        gl = std::make_unique<render::OffscreenContext>(width, height);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    Screen::SetSize(width, height);
    Runtime runtime;
    Scene(mesh, count);
    runtime.Frame();
    render::SceneRenderer renderer(gl->IsGles());
    render::RenderStats stats;
    std::vector<double> frames;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        stats = renderer.Draw(width, height);
        glFinish(); // count the GPU's work, not just the commands
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(frames.begin(), frames.end());
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["triangles"] = stats.triangles;
    state.counters["cpuMs"] = stats.cpuMs;
    if (frames.empty()) return;
    state.counters["p95Ms"] = frames[std::min(frames.size() - 1, frames.size() * 95 / 100)];
    state.counters["maxMs"] = frames.back();
}

// "torus" is the 256-triangle donut ring; "sphere" stands in for a heavier mesh.
void BM_HundredDonuts(benchmark::State& state) {
    DrawFrames(state, "torus");
}
void BM_HundredSpheres(benchmark::State& state) {
    DrawFrames(state, "sphere");
}
void BM_DonutsAt540x960(benchmark::State& state) {
    DrawFrames(state, "donut", static_cast<int>(state.range(0)), 540, 960);
}
BENCHMARK(BM_DonutsAt540x960)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_HundredDonuts)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_HundredSpheres)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
