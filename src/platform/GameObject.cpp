/*
 * Passes creation, lookup, activation and attachment on to World::current, which must be set
 * before any of these calls.
 */
#include "platform/GameObject.h"

#include "platform/World.h"

namespace platform {

GameObject& GameObject::Create(std::string name, Transform* parent) {
    return World::current->CreateObject(std::move(name), parent);
}

GameObject* GameObject::Find(std::string_view name) {
    return World::current->Find(name);
}
GameObject* GameObject::FindWithTag(std::string_view tag) {
    return World::current->FindWithTag(tag);
}
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    return World::current->FindAllWithTag(tag);
}

GameObject* GameObject::ChildObject(Handle child) {
    return World::current->Resolve(child);
}

void GameObject::SetTag(std::string_view tag) {
    // Setting the same tag again stops here, so the world is told only of real changes; by then
    // the object already carries the new tag.
    if (tag_ == tag) return;
    tag_ = tag;
    World::current->NoteRetagged(*this);
}

void GameObject::SetActive(bool active) {
    World::current->SetActive(*this, active);
}

void GameObject::Attach(std::unique_ptr<Component> component, std::uint8_t callbacks) {
    // Ownership moves on here; AddComponent took its reference before the move.
    World::current->Attach(*this, std::move(component), callbacks);
}

} // namespace platform
