#pragma once
// Small helpers the content builders share: objects under a parent, meshes, trigger boxes, bodies.

#include "platform/GameObject.h"
#include "platform/graphics/Material.h"
#include "platform/physics/BoxCollider.h"

#include <string>
#include <string_view>

namespace kit {

platform::GameObject& Child(platform::GameObject& parent, std::string name, platform::Vec3 localPosition = {});
// A child drawn with `mesh` (the renderer's mesh id) at a local position and scale.
platform::GameObject& MeshChild(platform::GameObject& parent, std::string name, std::string mesh,
                                platform::MaterialRef material, platform::Vec3 localPosition = {},
                                platform::Vec3 localScale = platform::Vec3{1.0f});
platform::BoxCollider& Trigger(platform::GameObject& object, platform::Vec3 center, platform::Vec3 size);
// A kinematic body: the object moves only where the game puts it, and its contacts are its own.
void KinematicBody(platform::GameObject& object);
platform::GameObject& Inactive(platform::GameObject& object);

} // namespace kit
