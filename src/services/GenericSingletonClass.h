#pragma once
// Base of a persistent component with one live instance per derived type T. The first one made keeps the
// place and survives scene loads; any later one (a splash scene loaded again) removes its own object.

#include "platform/Application.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/StaticReset.h"
#include "platform/World.h"

#include <string>
#include <string_view>

template <class T> class GenericSingletonClass : public platform::Component {
public:
    // The live instance; else one found in the loaded scenes; else a new object named after T carrying one.
    static T& Instance() {
        RegisterReset();
        if (T* live = instance.Get()) return *live;
        if (T* found = platform::FindObjectOfType<T>()) {
            instance = *found;
            return *found;
        }
        T& made = platform::GameObject::Create(std::string(TypeName())).template AddComponent<T>();
        instance = made;
        return made;
    }
    // The live instance, or null; never makes one.
    static T* Find() { return instance.Get(); }

    void Awake() override {
        RegisterReset();
        platform::Application::SetSleepTimeout(platform::SleepTimeout::NeverSleep);
        if (instance && instance.Get() != this) {
            platform::Destroy(gameObject());
            return;
        }
        instance = static_cast<T&>(*this);
        platform::DontDestroyOnLoad(gameObject());
    }

    void OnDestroy() override {
        if (instance.Get() == this) instance.Reset();
    }

protected:
    bool IsTheInstance() const { return instance.Get() == this; }

private:
    // A handle of an earlier Runtime could name an unrelated object of the next one's world.
    static void RegisterReset() {
        static const platform::StaticReset reset([] { instance.Reset(); });
    }

    // "Data" (without namespaces) from the compiler's spelling of this function, which names T.
    static std::string_view TypeName() {
        std::string_view pretty = __PRETTY_FUNCTION__;
        const std::size_t start = pretty.find("T = ");
        if (start == std::string_view::npos) return "Singleton";
        pretty.remove_prefix(start + 4);
        pretty = pretty.substr(0, pretty.find_first_of(";]"));
        if (const std::size_t scope = pretty.rfind("::"); scope != std::string_view::npos)
            pretty.remove_prefix(scope + 2);
        return pretty;
    }

    static inline platform::Ref<T> instance;
};
