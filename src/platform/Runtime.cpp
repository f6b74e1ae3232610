/*
 * Runs one game instance. The constructor makes its world, clock, random source and scheduler the
 * process-wide current ones and the destructor puts the previous ones back, so nested Runtimes
 * must be destroyed in reverse order. Frame moves the clock, then passes control through physics,
 * callbacks, services, sequences, tweens, scene activation and rendering in a fixed order. The Run
 * loops repeat Frame until their count, time or condition is met or Quit is requested. Work from
 * other threads enters through the mutex-guarded posted queue.
 */
#include "platform/Runtime.h"

#include "platform/EngineSystems.h"
#include "platform/Guard.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "platform/StaticReset.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdlib>
#include <stdexcept>

namespace platform {

Runtime* Runtime::current_ = nullptr;
Clock* Clock::current = nullptr;

Runtime::Runtime(RuntimeOptions options)
    : fixedFrameDelta_(options.fixedFrameDelta),
      dataDir_(options.dataDir.empty() ? DefaultDataDir() : std::move(options.dataDir)), random_(options.seed),
      store_(options.store ? std::move(options.store) : std::make_unique<MemoryStore>()), scheduler_(clock_),
      world_(scheduler_), scenes_(world_) {
    previous_ = std::exchange(current_, this);
    previousWorld_ = std::exchange(World::current, &world_);
    previousClock_ = std::exchange(Clock::current, &clock_);
    previousRandom_ = std::exchange(RandomSource::current, &random_);
    previousScheduler_ = std::exchange(Scheduler::current, &scheduler_);
    Log::ClearCaptured();
    StaticReset::RunAll();
    InstallEngineSystems(*this);
    lastFrame_ = std::chrono::steady_clock::now();
}

// Slot numbers are shared by the whole process, so a system type keeps its index from one Runtime
// to the next.
std::size_t Runtime::NewSystemSlot() {
    static std::atomic<std::size_t> next{0}; // types may first be asked for on different threads
    return next.fetch_add(1);
}

Runtime::~Runtime() {
    // Systems go first, while the current pointers still name this Runtime and its other members
    // are alive.
    systems_.clear();
    current_ = previous_;
    World::current = previousWorld_;
    Clock::current = previousClock_;
    RandomSource::current = previousRandom_;
    Scheduler::current = previousScheduler_;
}

std::filesystem::path Runtime::DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "frimblo";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "frimblo";
    return std::filesystem::current_path() / "frimblo-data";
}

Runtime& Runtime::Current() {
    if (!current_) throw std::logic_error("no Runtime is running");
    return *current_;
}

void Runtime::PostToMainThread(std::function<void()> work) {
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(work));
}

void Runtime::DrainMainThreadQueue() {
    {
        // The lock covers only the swap. Work then runs unlocked and may post more, which waits
        // for the next drain.
        std::lock_guard lock(postedMutex_);
        runningPosted_.swap(posted_);
    }
    for (auto& work : runningPosted_)
        RunGuarded("Exception in work posted to the main thread", work);
    runningPosted_.clear();
}

void Runtime::AdvanceClock() {
    const auto now = std::chrono::steady_clock::now();
    float delta;
    if (fixedFrameDelta_) {
        delta = *fixedFrameDelta_;
    } else {
        // The cap keeps a stall from becoming one huge step: after a 2 s pause the game advances
        // by a third of a second.
        delta = std::min(std::chrono::duration<float>(now - lastFrame_).count(), 1.0f / 3.0f);
    }
    lastFrame_ = now;
    clock_.frameDelta = delta;
    clock_.time += delta;
    ++clock_.frame;
}

void Runtime::RunPhysicsSteps() {
    const double step = clock_.fixedDelta;
    clock_.inPhysicsStep = true;
    // Catches physics time up with the clock, in no step or several. From equal times, a 0.05 s
    // frame with a 0.02 s step runs two and leaves 0.01 s for later frames. The 1e-9 keeps
    // rounding from putting off a step that is due.
    while (clock_.physicsTime + step <= clock_.time + 1e-9) {
        clock_.physicsTime += step;
        world_.RunFixedUpdates();
        for (auto& system : systems_)
            system->AfterFixedUpdate();
    }
    clock_.inPhysicsStep = false;
}

void Runtime::Frame() {
    AdvanceClock();
    RunPhysicsSteps();
    for (auto& system : systems_)
        system->ReadInput();
    world_.RunStarts();
    world_.RunUpdates();
    DrainMainThreadQueue();
    for (auto& system : systems_)
        system->RunServices();
    scheduler_.RunDue();
    for (auto& system : systems_)
        system->AdvanceTweens();
    scenes_.RunActivation(clock_.frameDelta);
    for (auto& system : systems_)
        system->Render();
    scheduler_.RunEndOfFrame();
    world_.DestroyPending();
    for (auto& system : systems_)
        system->EndFrame();
}

void Runtime::RunFrames(int count) {
    for (int i = 0; i < count && !quitRequested_; ++i)
        Frame();
}

void Runtime::RunSeconds(double seconds) {
    // The small margin keeps rounding in the summed time from costing an extra frame.
    const double end = clock_.time + seconds - 1e-9;
    while (clock_.time < end && !quitRequested_)
        Frame();
}

bool Runtime::RunUntil(const std::function<bool()>& done, double timeoutSeconds) {
    const double end = clock_.time + timeoutSeconds - 1e-9;
    // Tested before the first frame and after each one, so a condition that already holds runs no
    // frame and wins over timeout and quit.
    while (!done()) {
        if (clock_.time >= end || quitRequested_) return false;
        Frame();
    }
    return true;
}

} // namespace platform
