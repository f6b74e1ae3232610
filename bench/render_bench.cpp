// Frame cost of the renderer on an offscreen 720x1280 target: a hundred donuts, instanced, at two mesh sizes.

#include "platform/GameObject.h"
#include "platform/Runtime.h"
#include "platform/Screen.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshRenderer.h"
#include "render/OffscreenContext.h"
#include "render/SceneRenderer.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>

using namespace platform;

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;

void Scene(const char* mesh) {
    GameObject& eye = GameObject::Create("Camera");
    eye.SetTag(kMainCameraTag);
    eye.transform().SetPosition({0.0f, 13.0f, -9.0f});
    eye.transform().SetEulerAngles({30.0f, 0.0f, 0.0f});
    eye.AddComponent<Camera>();
    const MaterialRef dough = MakeMaterial("Dough", {0.94f, 0.78f, 0.55f, 1.0f});
    for (int i = 0; i < 100; ++i) {
        GameObject& donut = GameObject::Create("Dounut");
        donut.transform().SetPosition(
            {static_cast<float>(i % 5) * 1.8f - 3.6f, 0.4f, static_cast<float>(i / 5) * 1.8f});
        donut.AddComponent<MeshRenderer>(mesh, dough);
    }
}

void DrawFrames(benchmark::State& state, const char* mesh) {
    std::unique_ptr<render::OffscreenContext> gl;
    try {
        gl = std::make_unique<render::OffscreenContext>(kWidth, kHeight);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    Screen::SetSize(kWidth, kHeight);
    Runtime runtime;
    Scene(mesh);
    runtime.Frame();
    render::SceneRenderer renderer(gl->IsGles());
    render::RenderStats stats;
    for (auto _ : state) {
        stats = renderer.Draw(kWidth, kHeight);
        glFinish(); // count the GPU's work, not just the commands
    }
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["triangles"] = stats.triangles;
    state.counters["cpuMs"] = stats.cpuMs;
}

// "torus" is the 256-triangle donut ring; "sphere" stands in for a heavier mesh.
void BM_HundredDonuts(benchmark::State& state) {
    DrawFrames(state, "torus");
}
void BM_HundredSpheres(benchmark::State& state) {
    DrawFrames(state, "sphere");
}
BENCHMARK(BM_HundredDonuts)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_HundredSpheres)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
