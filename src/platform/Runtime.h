#pragma once
// One running game: the world, the clock, the random generator, the store, the scheduler, the scenes and the
// engine systems. A new Runtime starts as a new process would: it resets every registered static.
//
// Frame order: 1. physics steps due (FixedUpdate, then contacts); 2. input; 3. Start where due, then Update;
// 4. timed sequences and delayed calls; 5. tweens; 6. scene activation; 7. rendering; 8. end-of-frame waits;
// 9. destruction of what was destroyed this frame.

#include "platform/KeyValueStore.h"
#include "platform/Random.h"
#include "platform/RuntimeSystem.h"
#include "platform/SceneManager.h"
#include "platform/Scheduler.h"
#include "platform/Time.h"
#include "platform/World.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace platform {

struct RuntimeOptions {
    std::uint32_t seed = 1;
    // Headless runs use a fixed frame time; without one, frames measure the wall clock, capped at 1/3 s.
    std::optional<float> fixedFrameDelta = 1.0f / 60.0f;
    // The store; in memory when not given.
    std::unique_ptr<KeyValueStore> store;
    // The app's persistent data folder (save file, analytics files); the system's default when empty.
    std::filesystem::path dataDir;
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static bool Exists() { return current_ != nullptr; }

    World& world() { return world_; }
    Clock& clock() { return clock_; }
    Scheduler& scheduler() { return scheduler_; }
    SceneManager& scenes() { return scenes_; }
    RandomSource& random() { return random_; }
    KeyValueStore& store() { return *store_; }
    const std::filesystem::path& DataDir() const { return dataDir_; }
    // $XDG_DATA_HOME/frimblo, else ~/.local/share/frimblo.
    static std::filesystem::path DefaultDataDir();

    // Engine systems, one per type. Each type is given a slot the first time it is asked for, so a find, which
    // a frame makes many of, is an index instead of hashing the type's name.
    template <class System, class... Args> System& AddSystem(Args&&... args) {
        auto system = std::make_unique<System>(std::forward<Args>(args)...);
        System& added = *system;
        const std::size_t slot = SystemSlot<System>();
        if (systemsBySlot_.size() <= slot) systemsBySlot_.resize(slot + 1, nullptr);
        systemsBySlot_[slot] = system.get();
        systems_.push_back(std::move(system));
        return added;
    }
    template <class System> System* FindSystem() const {
        const std::size_t slot = SystemSlot<System>();
        return slot < systemsBySlot_.size() ? static_cast<System*>(systemsBySlot_[slot]) : nullptr;
    }

    // Work posted from another thread, run on the main thread at the start of the next sequence step.
    void PostToMainThread(std::function<void()> work);

    void Frame();
    void RunFrames(int count);
    void RunSeconds(double seconds);
    // Runs frames until `done` holds or `timeoutSeconds` of game time pass; true if it held.
    bool RunUntil(const std::function<bool()>& done, double timeoutSeconds);

    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

private:
    static std::size_t NewSystemSlot();
    template <class System> static std::size_t SystemSlot() {
        static const std::size_t slot = NewSystemSlot();
        return slot;
    }

    void AdvanceClock();
    void RunPhysicsSteps();
    void DrainMainThreadQueue();

    static Runtime* current_;

    std::optional<float> fixedFrameDelta_;
    std::filesystem::path dataDir_;
    Clock clock_;
    RandomSource random_;
    std::unique_ptr<KeyValueStore> store_;
    Scheduler scheduler_;
    World world_;
    SceneManager scenes_;
    std::vector<std::unique_ptr<RuntimeSystem>> systems_;
    std::vector<RuntimeSystem*> systemsBySlot_; // null where no system of that slot's type was added
    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
    std::vector<std::function<void()>> runningPosted_;
    std::chrono::steady_clock::time_point lastFrame_;
    bool quitRequested_ = false;

    Runtime* previous_ = nullptr;
    World* previousWorld_ = nullptr;
    Clock* previousClock_ = nullptr;
    RandomSource* previousRandom_ = nullptr;
    Scheduler* previousScheduler_ = nullptr;
};

// The running key-value store.
inline KeyValueStore& KeyStore() {
    return Runtime::Current().store();
}

} // namespace platform
