#pragma once
// Base of a persistent component with one live instance per derived type T, which names its object with
// `static constexpr const char* kObjectName`. The first one made keeps the place and survives scene loads; any
// later one (a splash scene loaded again) removes its own object.

#include "platform/Application.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/PersistentSlot.h"
#include "platform/World.h"

template <class T> class GenericSingletonClass : public platform::Component {
public:
    // The live instance; else one found in the loaded scenes; else a new object named `T::kObjectName`.
    static T& Instance() {
        if (T* live = instance.Get()) return *live;
        if (T* found = platform::FindObjectOfType<T>()) {
            instance.Set(*found);
            return *found;
        }
        T& made = platform::GameObject::Create(T::kObjectName).template AddComponent<T>();
        instance.Set(made);
        return made;
    }
    // The live instance, or null; never makes one.
    static T* Find() { return instance.Get(); }

    void Awake() override {
        platform::Application::SetSleepTimeout(platform::SleepTimeout::NeverSleep);
        instance.Take(static_cast<T&>(*this));
    }

    void OnDestroy() override { instance.Leave(static_cast<const T&>(*this)); }

protected:
    bool IsTheInstance() const { return instance.Get() == this; }

private:
    static inline platform::PersistentSlot<T> instance;
};
