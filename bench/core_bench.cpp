// Object creation and destruction, and one frame of many components' Update.

#include "platform/Runtime.h"

#include <benchmark/benchmark.h>

namespace {

using namespace platform;

class Ticker : public Component {
public:
    void Update() override { value += Time::DeltaTime(); }
    float value = 0.0f;
};

// An iteration is a full cycle of creating, destroying and one frame, so no objects pile up from
// one iteration to the next.
void CreateAndDestroyObjects(benchmark::State& state) {
    Runtime runtime;
    const int count = static_cast<int>(state.range(0));
    // Sized before the timed loop, so the list's own allocation is not measured.
    std::vector<GameObject*> objects(static_cast<std::size_t>(count));
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            GameObject& object = GameObject::Create("Piece");
            object.AddComponent<Ticker>();
            objects[static_cast<std::size_t>(i)] = &object;
        }
        for (GameObject* object : objects)
            Destroy(*object);
        // Inside the timed loop, so any work that Destroy leaves to the frame is counted too.
        runtime.Frame();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(CreateAndDestroyObjects)->Arg(10000)->Unit(benchmark::kMillisecond);

void UpdateFrame(benchmark::State& state) {
    Runtime runtime;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
        GameObject::Create("Piece").AddComponent<Ticker>();
    runtime.Frame(); // Start them all
    for (auto _ : state)
        runtime.Frame();
    // An item is one component in one frame: with the argument 10000, 50 iterations count as
    // 500,000 items.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(UpdateFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
