// The contact pass against Bullet's dynamic-tree broad phase with its pair cache and against a plain sort and sweep,
// on the same boxes and motion. Layouts: boxes of mixed sizes scattered over a 10 m wide, 2 km track whose movers
// swing along it; the track itself, 10 lanes of 1 m boxes on 2 km whose movers take a small random step each
// physics step; and those lanes at the density of 10k boxes per 2 km, as long as the count needs. 90% stand
// still, 10% move, and one mover in twenty carries a chain of nine child colliders, as the hand carries its donuts.
// Every side gets the same new positions before the clock starts. Timed on our side: one contact pass (bounds from
// the transforms of all colliders, sort, pair search, begin and end bookkeeping, no calls). Timed on Bullet's:
// bounds of the moving boxes, their setAabb and calculateOverlappingPairs. Bullet keeps a pair while its
// margin-widened boxes overlap, so it reports a few more pairs. The plain sweep sorts every box along z each step
// and tests the neighbours of each; it keeps no pairs and reports none.
// Timed by the thread's CPU clock. Reported: ns_per_collider_step, the time of one step divided by the number of
// colliders, the pairs, and for the contact pass allocations_per_step, the heap allocations made by the timed
// steps after the warm-up (a counting operator new below).

#include "BenchClock.h"
#include "platform/GameObject.h"
#include "platform/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

namespace {
std::size_t allocations = 0; // the benchmarks run on one thread
} // namespace

// GCC takes free() in operator delete for a mismatch with operator new, which here allocates with malloc().
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
    ++allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

using platform::Vec3;

constexpr float kTrackLength = 2000.0f;
constexpr float kStep = 0.02f;
constexpr int kChainEvery = 200; // every twentieth mover
constexpr int kChain = 10;       // the mover and nine pieces behind it

enum LayoutKind : int { kScattered = 0, kLanes = 1, kLanesDensity = 2 };

const char* KindName(int kind) {
    return kind == kScattered ? "scattered 2km" : kind == kLanes ? "lanes 2km" : "lanes density";
}

std::uint32_t Hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    return x ^ (x >> 16);
}

struct Layout {
    struct Item {
        Vec3 position; // a chain piece's: from its parent
        Vec3 size;
        bool moving;
        bool trigger;
        float phase;
        int parent; // -1: none
    };
    std::vector<Item> items;
    std::vector<int> movers; // indices of the moving items, which are never children
    int kind;

    Layout(int count, int layoutKind) : kind(layoutKind) {
        std::mt19937 random(7);
        const float length = kind == kLanesDensity ? static_cast<float>(count) * kTrackLength / 10000.0f : kTrackLength;
        std::uniform_real_distribution<float> x(-5.0f, 5.0f), y(0.0f, 2.0f), z(0.0f, length), size(0.4f, 1.2f),
            phase(0.0f, 6.28f);
        std::uniform_int_distribution<int> lane(0, 9);
        while (static_cast<int>(items.size()) < count) {
            const int i = static_cast<int>(items.size());
            const bool moving = i % 10 == 0;
            Item item{
                {x(random), y(random), z(random)}, {1.0f, 1.0f, 1.0f}, moving, moving || i % 2 == 0, phase(random), -1};
            if (kind == kScattered)
                item.size = {size(random), size(random), size(random)};
            else
                item.position = {static_cast<float>(lane(random)) * 1.2f - 5.4f, 0.5f, item.position.z};
            items.push_back(item);
            if (moving) movers.push_back(i);
            if (!moving || i % kChainEvery != 0) continue;
            for (int piece = 1; piece < kChain && static_cast<int>(items.size()) < count; ++piece)
                items.push_back(
                    {{0.0f, 0.0f, -0.9f * static_cast<float>(piece)}, {0.8f, 0.8f, 0.8f}, false, false, 0.0f, i});
        }
    }

    std::vector<Vec3> Start() const {
        std::vector<Vec3> positions;
        for (int i : movers)
            positions.push_back(items[static_cast<std::size_t>(i)].position);
        return positions;
    }

    // Scattered: up to 20 m/s along the track and 5 m/s across it, like the chain's pieces. Lanes: a random step
    // of up to 0.1 m each way, kept within the track's width.
    void Move(std::vector<Vec3>& positions, int step) const {
        for (std::size_t m = 0; m < movers.size(); ++m) {
            const Item& item = items[static_cast<std::size_t>(movers[m])];
            if (kind == kScattered) {
                const float t = static_cast<float>(step) * kStep;
                positions[m] = item.position +
                               Vec3{std::sin(item.phase + 5.0f * t), 0.0f, 2.0f * std::sin(item.phase + 10.0f * t)};
                continue;
            }
            const std::uint32_t h = Hash(static_cast<std::uint32_t>(m) * 7919u + static_cast<std::uint32_t>(step));
            const float dx = (static_cast<float>(h & 0xffffu) / 65535.0f - 0.5f) * 0.2f;
            const float dz = (static_cast<float>(h >> 16) / 65535.0f - 0.5f) * 0.2f;
            positions[m].x = std::clamp(positions[m].x + dx, -6.0f, 6.0f);
            positions[m].z += dz;
        }
    }
};

void Report(benchmark::State& state, const Layout& layout, double seconds, std::size_t pairs) {
    state.counters["ns_per_collider_step"] =
        seconds * 1e9 / (static_cast<double>(state.iterations()) * static_cast<double>(layout.items.size()));
    state.counters["pairs"] = static_cast<double>(pairs);
    state.SetLabel(KindName(layout.kind));
}

// Allocations made by the timed steps, per step.
struct AllocationCount {
    std::size_t total = 0;
    template <class F> void Around(F&& f) {
        const std::size_t before = allocations;
        f();
        total += allocations - before;
    }
    void Report(benchmark::State& state) const {
        state.counters["allocations_per_step"] =
            static_cast<double>(total) /
            static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    }
};

// Runs five steps to warm up, then times `step` on each iteration after moving the movers.
template <class Update>
double TimeSteps(benchmark::State& state, const Layout& layout, Update&& update, AllocationCount* count = nullptr) {
    std::vector<Vec3> positions = layout.Start();
    int step = 0;
    for (int warmUp = 0; warmUp < 5; ++warmUp) {
        layout.Move(positions, ++step);
        update(positions);
    }
    double total = 0.0;
    for (auto _ : state) {
        layout.Move(positions, ++step);
        const double start = ThreadSeconds();
        if (count)
            count->Around([&] { update(positions); });
        else
            update(positions);
        const double seconds = ThreadSeconds() - start;
        total += seconds;
        state.SetIterationTime(seconds);
    }
    return total;
}

void ContactPass(benchmark::State& state) {
    const Layout layout(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    platform::Runtime runtime;
    platform::Physics& physics = platform::Physics::Instance();
    std::vector<platform::Transform*> objects;
    std::vector<platform::Transform*> moving;
    for (const Layout::Item& item : layout.items) {
        platform::GameObject& object = platform::GameObject::Create("Box");
        if (item.parent >= 0) object.transform().SetParent(objects[static_cast<std::size_t>(item.parent)], false);
        object.transform().SetLocalPosition(item.position);
        objects.push_back(&object.transform());
        if (item.moving) {
            object.AddComponent<platform::Rigidbody>().SetKinematic(true);
            moving.push_back(&object.transform());
        }
        object.AddComponent<platform::BoxCollider>(platform::kVecZero, item.size, item.trigger);
    }
    AllocationCount count;
    const double total = TimeSteps(
        state, layout,
        [&](const std::vector<Vec3>& positions) {
            for (std::size_t m = 0; m < moving.size(); ++m)
                moving[m]->SetPosition(positions[m]);
            physics.DetectContacts();
        },
        &count);
    Report(state, layout, total, physics.ContactCount());
    count.Report(state);
}

void Bounds(const Layout::Item& item, const Vec3& center, btVector3& min, btVector3& max) {
    const Vec3 half = item.size * 0.5f;
    min = btVector3(center.x - half.x, center.y - half.y, center.z - half.z);
    max = btVector3(center.x + half.x, center.y + half.y, center.z + half.z);
}

void BulletDbvt(benchmark::State& state) {
    const Layout layout(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    struct Moved {
        btBroadphaseProxy* proxy;
        const Layout::Item* item;
        std::size_t mover;
    };
    std::vector<Moved> moved; // movers and their chains
    std::vector<int> moverOf(layout.items.size(), -1);
    for (std::size_t m = 0; m < layout.movers.size(); ++m)
        moverOf[static_cast<std::size_t>(layout.movers[m])] = static_cast<int>(m);
    for (std::size_t i = 0; i < layout.items.size(); ++i) {
        const Layout::Item& item = layout.items[i];
        const int mover = item.parent >= 0 ? moverOf[static_cast<std::size_t>(item.parent)] : moverOf[i];
        const bool moves = mover >= 0;
        Vec3 at = item.position;
        if (item.parent >= 0) at += layout.items[static_cast<std::size_t>(item.parent)].position;
        btVector3 min, max;
        Bounds(item, at, min, max);
        // Standing boxes never pair with each other, nor a chain with itself, as in the contact pass; a chain's
        // pieces do meet standing triggers.
        const int group = moves ? btBroadphaseProxy::DefaultFilter : btBroadphaseProxy::StaticFilter;
        const int mask =
            moves ? btBroadphaseProxy::AllFilter : btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
        btBroadphaseProxy* proxy =
            broadphase.createProxy(min, max, BOX_SHAPE_PROXYTYPE, nullptr, group, mask, &dispatcher);
        if (moves) moved.push_back({proxy, &item, static_cast<std::size_t>(mover)});
    }
    const double total = TimeSteps(state, layout, [&](const std::vector<Vec3>& positions) {
        for (const Moved& m : moved) {
            btVector3 min, max;
            const Vec3 at = m.item->parent >= 0 ? positions[m.mover] + m.item->position : positions[m.mover];
            Bounds(*m.item, at, min, max);
            broadphase.setAabb(m.proxy, min, max, &dispatcher);
        }
        broadphase.calculateOverlappingPairs(&dispatcher);
    });
    Report(state, layout, total, broadphase.getOverlappingPairCache()->getNumOverlappingPairs());
}

// Every box sorted along z each step and tested against the boxes that start within its extent: no pair is kept,
// so no begin or end is known; the floor any broad phase along z stands on.
void PlainSweep(benchmark::State& state) {
    const Layout layout(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    struct Box {
        float minX, maxX, minY, maxY, minZ, maxZ;
        std::uint32_t key; // the mover, or a unique number for a standing box
        bool trigger;
    };
    std::vector<int> moverOf(layout.items.size(), -1);
    for (std::size_t m = 0; m < layout.movers.size(); ++m)
        moverOf[static_cast<std::size_t>(layout.movers[m])] = static_cast<int>(m);
    std::vector<Box> boxes(layout.items.size());
    std::size_t pairs = 0;
    const double total = TimeSteps(state, layout, [&](const std::vector<Vec3>& positions) {
        for (std::size_t i = 0; i < layout.items.size(); ++i) {
            const Layout::Item& item = layout.items[i];
            const int mover = item.parent >= 0 ? moverOf[static_cast<std::size_t>(item.parent)] : moverOf[i];
            Vec3 at = mover >= 0 ? positions[static_cast<std::size_t>(mover)] : item.position;
            if (item.parent >= 0) at += item.position;
            const Vec3 half = item.size * 0.5f;
            boxes[i] = {at.x - half.x,
                        at.x + half.x,
                        at.y - half.y,
                        at.y + half.y,
                        at.z - half.z,
                        at.z + half.z,
                        mover >= 0 ? static_cast<std::uint32_t>(mover) : 0x80000000u + static_cast<std::uint32_t>(i),
                        item.trigger};
        }
        std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.minZ < b.minZ; });
        pairs = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const Box& a = boxes[i];
            for (std::size_t j = i + 1; j < boxes.size() && boxes[j].minZ <= a.maxZ; ++j) {
                const Box& b = boxes[j];
                const bool moves = !(a.key & 0x80000000u) || !(b.key & 0x80000000u);
                pairs += moves & (a.key != b.key) & (a.trigger | b.trigger) & (a.minX <= b.maxX) & (b.minX <= a.maxX) &
                         (a.minY <= b.maxY) & (b.minY <= a.maxY);
            }
        }
        benchmark::DoNotOptimize(pairs);
    });
    Report(state, layout, total, pairs);
}

// One trigger 10 m wide and 14 m long (a finish area) with many bodies crossing its edges: about one in ten of
// the pairs begins or ends on each step, all of them with the same trigger, whose list of partners is long.
void ManyOnOneTrigger(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    platform::Runtime runtime;
    platform::Physics& physics = platform::Physics::Instance();
    platform::GameObject& area = platform::GameObject::Create("Finish");
    area.AddComponent<platform::BoxCollider>(platform::kVecZero, Vec3{10.0f, 2.0f, 14.0f}, true);
    std::vector<platform::Transform*> bodies;
    std::vector<float> phases;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> x(-6.0f, 6.0f), phase(0.0f, 6.28f);
    for (int i = 0; i < count; ++i) {
        platform::GameObject& body = platform::GameObject::Create("Piece");
        body.transform().SetPosition({x(random), 0.0f, 0.0f});
        body.AddComponent<platform::Rigidbody>().SetKinematic(true);
        body.AddComponent<platform::BoxCollider>(platform::kVecZero, Vec3{0.5f}, false);
        bodies.push_back(&body.transform());
        phases.push_back(phase(random));
    }
    int step = 0;
    auto move = [&] {
        ++step;
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            const Vec3 at = bodies[i]->Position();
            bodies[i]->SetPosition({at.x, 0.0f, 8.0f * std::sin(phases[i] + 0.3f * static_cast<float>(step))});
        }
    };
    for (int warmUp = 0; warmUp < 5; ++warmUp) {
        move();
        physics.DetectContacts();
    }
    double total = 0.0;
    AllocationCount allocated;
    for (auto _ : state) {
        move();
        const double start = ThreadSeconds();
        allocated.Around([&] { physics.DetectContacts(); });
        const double seconds = ThreadSeconds() - start;
        total += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["ns_per_collider_step"] = total * 1e9 / (static_cast<double>(state.iterations()) * count);
    state.counters["pairs"] = static_cast<double>(physics.ContactCount());
    allocated.Report(state);
}
BENCHMARK(ManyOnOneTrigger)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(100)->UseManualTime();

// Fixed iteration counts, the same on every side so that all see the same steps of the motion: each run builds
// its world once.
template <int Count, int Iterations> void Cases(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"colliders", "layout"})->UseManualTime()->Iterations(Iterations);
    for (int kind : {kScattered, kLanes, kLanesDensity})
        bench->Args({Count, kind});
}

BENCHMARK(ContactPass)->Apply(Cases<1000, 1000>);
BENCHMARK(ContactPass)->Apply(Cases<10000, 200>);
BENCHMARK(ContactPass)->Apply(Cases<100000, 40>);
BENCHMARK(BulletDbvt)->Apply(Cases<1000, 1000>);
BENCHMARK(BulletDbvt)->Apply(Cases<10000, 200>);
BENCHMARK(BulletDbvt)->Apply(Cases<100000, 40>);
BENCHMARK(PlainSweep)->Apply(Cases<1000, 1000>);
BENCHMARK(PlainSweep)->Apply(Cases<10000, 200>);
BENCHMARK(PlainSweep)->Apply(Cases<100000, 40>);

} // namespace

BENCHMARK_MAIN();
