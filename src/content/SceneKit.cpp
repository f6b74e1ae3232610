/*
 * Creates objects under a parent and equips them for the content builders. The functions hand back
 * references where there is something to configure further, so calls can be nested or chained.
 */
#include "content/SceneKit.h"

#include "platform/graphics/MeshRenderer.h"
#include "platform/physics/Rigidbody.h"

using namespace platform;

namespace kit {

GameObject& Child(GameObject& parent, std::string name, Vec3 localPosition) {
    GameObject& child = GameObject::Create(std::move(name), &parent.transform());
    child.transform().SetLocalPosition(localPosition);
    return child;
}

GameObject& MeshChild(GameObject& parent, std::string name, std::string mesh, MaterialRef material, Vec3 localPosition,
                      Vec3 localScale) {
    GameObject& child = Child(parent, std::move(name), localPosition);
    // The scale is local, so a scaled parent multiplies it.
    child.transform().SetLocalScale(localScale);
    child.AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    return child;
}

BoxCollider& Trigger(GameObject& object, Vec3 center, Vec3 size) {
    return object.AddComponent<BoxCollider>(center, size, true);
}

void KinematicBody(GameObject& object) {
    auto& body = object.AddComponent<Rigidbody>();
    // Kinematic takes the body out of the simulation's hands: forces and contacts do not push it.
    body.SetKinematic(true);
    body.useGravity = false;
}

// Returns its argument so that creating and hiding can be one expression.
GameObject& Inactive(GameObject& object) {
    object.SetActive(false);
    return object;
}

} // namespace kit
