// The contact pass over colliders laid along a 2 km track, 90% standing still and 10% moving every step,
// against the same boxes and motion in Bullet's dynamic-tree broad phase with its pair cache. The track stays
// 2 km long for every count, so the density, and the pairs of each moving box, grow with the count.
// Both sides get the same new positions before the clock starts. Timed on our side: one contact pass (bounds
// from the transforms of all colliders, sort, pair search, begin and end bookkeeping, no calls). Timed on
// Bullet's: bounds of the moving boxes from their positions, their setAabb and calculateOverlappingPairs.
// Bullet keeps a pair while its margin-widened boxes overlap, so it reports a few more pairs.
// Reported: ns_per_collider_step, the time of one step divided by the number of colliders, and the pairs.

#include "platform/GameObject.h"
#include "platform/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

using platform::Vec3;

constexpr float kTrackLength = 2000.0f;
constexpr float kStep = 0.02f;

struct Layout {
    struct Item {
        Vec3 position;
        Vec3 size;
        bool moving;
        bool trigger;
        float phase;
    };
    std::vector<Item> items;

    explicit Layout(int count) {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(-5.0f, 5.0f), y(0.0f, 2.0f), z(0.0f, kTrackLength), size(0.4f, 1.2f),
            phase(0.0f, 6.28f);
        for (int i = 0; i < count; ++i) {
            const bool moving = i % 10 == 0;
            items.push_back({{x(random), y(random), z(random)},
                             {size(random), size(random), size(random)},
                             moving,
                             moving || i % 2 == 0,
                             phase(random)});
        }
    }

    // Up to 20 m/s along the track and 5 m/s across it, like the chain's pieces.
    static Vec3 Offset(const Item& item, int step) {
        const float t = static_cast<float>(step) * kStep;
        return {std::sin(item.phase + 5.0f * t), 0.0f, 2.0f * std::sin(item.phase + 10.0f * t)};
    }
};

template <class Clock = std::chrono::steady_clock> double Seconds(typename Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

void Report(benchmark::State& state, double seconds, std::size_t colliders, std::size_t pairs) {
    state.counters["ns_per_collider_step"] =
        seconds * 1e9 / (static_cast<double>(state.iterations()) * static_cast<double>(colliders));
    state.counters["pairs"] = static_cast<double>(pairs);
}

void ContactPass(benchmark::State& state) {
    const Layout layout(static_cast<int>(state.range(0)));
    platform::Runtime runtime;
    platform::Physics& physics = platform::Physics::Instance();
    std::vector<platform::Transform*> moving;
    std::vector<const Layout::Item*> movingItems;
    for (const Layout::Item& item : layout.items) {
        platform::GameObject& object = platform::GameObject::Create("Box");
        object.transform().SetPosition(item.position);
        if (item.moving) {
            object.AddComponent<platform::Rigidbody>().isKinematic = true;
            moving.push_back(&object.transform());
            movingItems.push_back(&item);
        }
        object.AddComponent<platform::BoxCollider>(platform::kVecZero, item.size, item.trigger);
    }
    int step = 0;
    auto move = [&] {
        ++step;
        for (std::size_t i = 0; i < moving.size(); ++i)
            moving[i]->SetPosition(movingItems[i]->position + Layout::Offset(*movingItems[i], step));
    };
    for (int warmUp = 0; warmUp < 5; ++warmUp) {
        move();
        physics.DetectContacts();
    }
    double total = 0.0;
    for (auto _ : state) {
        move();
        const auto start = std::chrono::steady_clock::now();
        physics.DetectContacts();
        const double seconds = Seconds(start);
        total += seconds;
        state.SetIterationTime(seconds);
    }
    Report(state, total, layout.items.size(), physics.ContactCount());
}

void BulletDbvt(benchmark::State& state) {
    const Layout layout(static_cast<int>(state.range(0)));
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    struct Moving {
        btBroadphaseProxy* proxy;
        const Layout::Item* item;
        Vec3 position;
    };
    std::vector<Moving> moving;
    auto bounds = [](const Layout::Item& item, const Vec3& center, btVector3& min, btVector3& max) {
        const Vec3 half = item.size * 0.5f;
        min = btVector3(center.x - half.x, center.y - half.y, center.z - half.z);
        max = btVector3(center.x + half.x, center.y + half.y, center.z + half.z);
    };
    for (const Layout::Item& item : layout.items) {
        btVector3 min, max;
        bounds(item, item.position, min, max);
        // Standing boxes never pair with each other, as in the contact pass.
        const int group = item.moving ? btBroadphaseProxy::DefaultFilter : btBroadphaseProxy::StaticFilter;
        const int mask =
            item.moving ? btBroadphaseProxy::AllFilter : btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
        btBroadphaseProxy* proxy =
            broadphase.createProxy(min, max, BOX_SHAPE_PROXYTYPE, nullptr, group, mask, &dispatcher);
        if (item.moving) moving.push_back({proxy, &item, item.position});
    }
    int step = 0;
    auto move = [&] {
        ++step;
        for (Moving& m : moving)
            m.position = m.item->position + Layout::Offset(*m.item, step);
    };
    auto update = [&] {
        for (Moving& m : moving) {
            btVector3 min, max;
            bounds(*m.item, m.position, min, max);
            broadphase.setAabb(m.proxy, min, max, &dispatcher);
        }
        broadphase.calculateOverlappingPairs(&dispatcher);
    };
    for (int warmUp = 0; warmUp < 5; ++warmUp) {
        move();
        update();
    }
    double total = 0.0;
    for (auto _ : state) {
        move();
        const auto start = std::chrono::steady_clock::now();
        update();
        const double seconds = Seconds(start);
        total += seconds;
        state.SetIterationTime(seconds);
    }
    Report(state, total, layout.items.size(), broadphase.getOverlappingPairCache()->getNumOverlappingPairs());
}

// Fixed iteration counts, the same on both sides so that both see the same steps of the motion (whose period
// is about 31 steps): each run builds its world once.
BENCHMARK(ContactPass)->Arg(1000)->Iterations(1000)->UseManualTime();
BENCHMARK(ContactPass)->Arg(10000)->Iterations(200)->UseManualTime();
BENCHMARK(ContactPass)->Arg(100000)->Iterations(40)->UseManualTime();
BENCHMARK(BulletDbvt)->Arg(1000)->Iterations(1000)->UseManualTime();
BENCHMARK(BulletDbvt)->Arg(10000)->Iterations(200)->UseManualTime();
BENCHMARK(BulletDbvt)->Arg(100000)->Iterations(40)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
