// A frame's tween step with many tweens under way (a chain of punched, spun and moving pieces), the particle pool's
// step with every piece alive, and a click routed through a screen full of buttons.

#include "platform/GameObject.h"
#include "platform/Runtime.h"
#include "platform/Screen.h"
#include "platform/graphics/ParticlePool.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <benchmark/benchmark.h>

namespace {

using namespace platform;

// Deals the three kinds of tween out in turn by `i % 3`: 100 pieces get 34 punches, 33 turns and
// 33 moves.
void TweenStep(benchmark::State& state) {
    Runtime runtime;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        Transform& piece = GameObject::Create("Piece").transform();
        switch (i % 3) {
        case 0:
            // The loop count of -1 on all three kinds keeps them running, since the per-tween
            // figure below divides by the full count on every iteration.
            Tween::PunchScale(piece, {0.4f, 0.4f, 0.4f}, 0.5f).Loops(-1);
            break;
        case 1:
            Tween::RotateByTurns(piece, {0.0f, 1.0f, 0.0f}, 1.0f).Loops(-1);
            break;
        default:
            Tween::Move(piece, {0.0f, 0.4f, 10.0f}, 0.6f).Loops(-1, LoopType::Yoyo);
            break;
        }
    }
    TweenSystem& tweens = TweenSystem::Get();
    for (auto _ : state) {
        // The clock is moved by hand, so each iteration steps the tweens by the same sixtieth of a
        // second however fast the machine is.
        runtime.clock().time += 1.0 / 60.0;
        tweens.AdvanceTweens();
    }
    // The inverted rate is in seconds per tween, printed with an SI suffix: 100 tweens stepped in
    // 5 us show as 50n.
    state.counters["ns_per_tween"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(TweenStep)->Arg(100)->Arg(1000);

// A full pool, kept full by a gate's worth of bursts every frame.
void ParticleStep(benchmark::State& state) {
    Runtime runtime;
    ParticlePool& pool = *ParticlePool::Find();
    const BurstShape burst{.count = 10, .life = 10.0f};
    // The stride must match `burst.count`, or the pool starts part empty or is filled more than
    // once over.
    for (std::size_t i = 0; i < ParticlePool::kCapacity; i += 10)
        pool.Emit(burst);
    for (auto _ : state) {
        // A piece lives 10 s, or 600 steps, so these 50 new ones a step far outpace the ones that
        // expire.
        for (int piece = 0; piece < 5; ++piece)
            pool.Emit(burst);
        pool.Step(1.0f / 60.0f);
    }
}
BENCHMARK(ParticleStep)->Unit(benchmark::kMicrosecond);

void ClickThroughButtons(benchmark::State& state) {
    Runtime runtime;
    Screen::SetSize(1080, 1920);
    RectTransform& root = RectTransform::Create("Canvas", nullptr);
    root.gameObject().AddComponent<Canvas>();
    const int count = static_cast<int>(state.range(0));
    int clicks = 0;
    for (int i = 0; i < count; ++i) {
        RectTransform& rect = RectTransform::Create("Button", &root.transform(), {100.0f, 60.0f});
        // Ten to a row, spaced by exactly their own size, so neighbours touch without overlapping:
        // button 0 sits at (-450, -900), button 299 at (450, 840).
        rect.anchoredPosition = {static_cast<float>(i % 10) * 100.0f - 450.0f,
                                 static_cast<float>(i / 10) * 60.0f - 900.0f};
        rect.gameObject().AddComponent<Image>();
        rect.gameObject().AddComponent<Button>().AddListener([&clicks] { ++clicks; });
    }
    UiSystem& ui = UiSystem::Get();
    for (auto _ : state)
        benchmark::DoNotOptimize(ui.ClickAt({90.0f, 60.0f}));
    // Shows whether the clicks landed: one button hit per iteration makes this equal to the
    // iteration count.
    state.counters["clicks"] = clicks;
}
BENCHMARK(ClickThroughButtons)->Arg(50)->Arg(300);

} // namespace

BENCHMARK_MAIN();
