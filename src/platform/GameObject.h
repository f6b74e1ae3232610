#pragma once
// A scene object: a name, a tag, an active flag, a transform and components. Owned by the World.

#include "platform/BlockPool.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Transform.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace platform {

class Template;

// The component as a T, or null. Whether a class is a T is learnt once per class and kept: a dynamic_cast walks
// the class tree each time, and most lookups are misses. Each class has four places it may be kept in, so a few
// classes that share a place do not keep pushing each other out.
template <class T> T* As(Component& component) {
    if constexpr (!std::is_base_of_v<Component, T>) {
        return dynamic_cast<T*>(&component);
    } else {
        struct Known {
            const std::type_info* type = nullptr;
            bool is = false;
        };
        constexpr std::size_t kPlaces = 128, kWays = 4;
        thread_local std::array<Known, kPlaces + kWays> known;
        const std::type_info* type = &typeid(component);
        const auto first =
            static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 57);
        for (std::size_t way = first; way < first + kWays; ++way) {
            if (known[way].type == type) return known[way].is ? static_cast<T*>(&component) : nullptr;
            if (!known[way].type) {
                known[way] = {type, dynamic_cast<T*>(&component) != nullptr};
                return known[way].is ? static_cast<T*>(&component) : nullptr;
            }
        }
        return dynamic_cast<T*>(&component); // all four places taken by other classes
    }
}

inline constexpr std::string_view kUntagged = "Untagged";

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    PLATFORM_POOLED_STORAGE

    // A new empty object at the root of the active scene, or under `parent` (local pose kept at identity).
    static GameObject& Create(std::string name, Transform* parent = nullptr);
    // Active objects only, in scene order.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string_view tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Handle GetHandle() const { return handle_; }
    bool IsDestroyPending() const { return destroyPending_; }

    template <class T, class... Args> T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *component;
        Attach(std::move(component), Component::CallbacksOf<T>());
        return added;
    }
    template <class T> T* GetComponent() const {
        for (const auto& component : components_)
            if (T* found = As<T>(*component); found && !component->IsDestroyPending()) return found;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& component : components_)
            if (T* typed = As<T>(*component); typed && !component->IsDestroyPending()) found.push_back(typed);
        return found;
    }
    // This object first, then its descendants depth first; inactive ones only when asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitSubtree(includeInactive, [&](const GameObject& object) {
            found = object.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        VisitSubtree(includeInactive, [&](const GameObject& object) {
            for (T* component : object.GetComponents<T>())
                found.push_back(component);
            return true;
        });
        return found;
    }
    template <class T> T* GetComponentInParent() const {
        for (const Transform* at = &transform_; at; at = at->Parent())
            if (T* found = at->gameObject().GetComponent<T>()) return found;
        return nullptr;
    }
    using ComponentList = std::vector<std::unique_ptr<Component>, BlockPool::Allocator<std::unique_ptr<Component>>>;
    const ComponentList& Components() const { return components_; }

private:
    friend class World;
    friend class Transform;
    explicit GameObject(std::string name) : name_(std::move(name)), tag_(kUntagged), transform_(*this) {}

    void Attach(std::unique_ptr<Component> component, std::uint8_t callbacks);
    // The object a child handle names, or null.
    static GameObject* ChildObject(Handle child);
    // Calls visit(object) in depth-first order while it returns true.
    template <class Visit> bool VisitSubtree(bool includeInactive, Visit&& visit) const {
        if (!includeInactive && !activeInHierarchy_) return true;
        if (!visit(const_cast<GameObject&>(*this))) return false; // the world's objects are mutable
        for (std::size_t i = 0; i < transform_.children_.size(); ++i)
            if (const GameObject* child = ChildObject(transform_.children_[i]);
                child && (includeInactive || child->activeInHierarchy_) && !child->VisitSubtree(includeInactive, visit))
                return false;
        return true;
    }

    std::string name_;
    std::string tag_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool held_ = false;       // under construction: acts inactive until the build is done
    bool persistent_ = false; // survives scene loads (roots only)
    bool destroyPending_ = false;
    Handle handle_;
    std::uint32_t slot_ = 0; // index in the list that holds it: its parent's children, or the world's roots
    Transform transform_;
    ComponentList components_;
};

template <class T> T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

} // namespace platform
