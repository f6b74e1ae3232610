#pragma once
// Base of every component: the life-cycle callbacks, the enabled flag, timed sequences and delayed calls.

#include "platform/BlockPool.h"
#include "platform/Handle.h"
#include "platform/Sequence.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

class Collider;
class GameObject;
class Transform;

class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    PLATFORM_POOLED_STORAGE

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Handle GetHandle() const { return handle_; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsDestroyPending() const { return destroyPending_; }

    template <class T> T* GetComponent() const;

    // Life cycle, in the order the engine calls them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Timed sequences owned by this component. A name lets StopSequence find it again.
    void StartSequence(Sequence sequence) { StartSequence({}, std::move(sequence)); }
    void StartSequence(std::string name, Sequence sequence);
    // Runs a sequence of this component with `owner` as its owner: it ends with the owner (and, since it
    // runs this component's code, when this component is destroyed).
    void StartSequenceOn(Component& owner, std::string name, Sequence sequence);
    void StopSequence(std::string_view name);
    void StopAllSequences();
    bool IsSequenceRunning(std::string_view name) const;

    // Delayed calls by operation name.
    void Invoke(std::string name, float delaySeconds, std::function<void()> call);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

    // A short description for log lines: the type and the object's name.
    std::string Describe() const;

    // The frame and trigger callbacks a class overrides, so the world schedules only those and contacts are
    // told only to components that listen.
    enum Callback : std::uint8_t {
        kStart = 1,
        kUpdate = 2,
        kFixedUpdate = 4,
        kFrameCallbacks = 7,
        kTriggers = 8,
        kAllCallbacks = 15
    };
    template <class T> static constexpr std::uint8_t CallbacksOf() {
        using Step = void (Component::*)();
        using Touch = void (Component::*)(Collider&);
        std::uint8_t callbacks = 0;
        if constexpr (!std::is_same_v<decltype(&T::Start), Step>) callbacks |= kStart;
        if constexpr (!std::is_same_v<decltype(&T::Update), Step>) callbacks |= kUpdate;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Step>) callbacks |= kFixedUpdate;
        if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), Touch> ||
                      !std::is_same_v<decltype(&T::OnTriggerExit), Touch>)
            callbacks |= kTriggers;
        return callbacks;
    }
    bool ListensToTriggers() const { return (callbacks_ & kTriggers) != 0; }

protected:
    Component() = default;

private:
    friend class World;
    GameObject* owner_ = nullptr; // the object this component is part of: it owns the component
    Handle handle_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false; // OnEnable ran and OnDisable has not
    bool destroyPending_ = false;
    std::uint8_t callbacks_ = kAllCallbacks; // overridden frame callbacks
    std::uint8_t listed_ = 0;                // frame callbacks whose lists hold an entry for this component
    std::uint64_t order_ = 0;                // creation order, the order of every frame callback
};

} // namespace platform
