/*
 * Slides its object along x from posX to posX + l and back while m_stop is true, turning it near
 * each end. With m_rotation set, Update also watches the donut's tag: once it is Untagged, the
 * donut gets its chain pose and both flags are cleared, ending the walk.
 */
#include "run/PickupMovement.h"

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "run/SnakeBody.h"
#include "run/Tags.h"

#include <cmath>

using namespace platform;

void PickupMovement::Update() {
    if (!m_stop) return;
    // Runs 0 -> l -> 0 at t units per second.
    const float travelled = std::fmod(t * Time::Now(), 2.0f * l);
    // With t and l at 10, 1.5 s gives 15 travelled, past l, so the offset is 20 - 15 = 5 on the
    // way back.
    m_pingpong = travelled <= l ? travelled : 2.0f * l - travelled;
    if (m_rotation) {
        // done keeps each turn to one write per pass; the far turn needs l above 9.8.
        if (m_pingpong > 9.8f && !done) {
            transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
            done = true;
        } else if (m_pingpong < 0.5f && done) {
            transform().SetEulerAngles({0.0f, -90.0f, 0.0f});
            done = false;
        }
        if (Donut().CompareTag(Tag::Untagged)) {
            OnAttachedToSnake();
            m_stop = false;
            m_rotation = false;
        }
    }
    Vec3 position = transform().Position();
    position.x = posX + m_pingpong;
    transform().SetPosition(position);
}

void PickupMovement::OnAttachedToSnake() {
    Transform& donut = Donut().transform();
    donut.SetEulerAngles({90.0f, donut.EulerAngles().y, 90.0f});
    donut.Translate({0.0f, 0.5f, 0.0f}, Space::World);
}

GameObject& PickupMovement::Donut() {
    if (GetComponent<SnakeBody>()) return gameObject();
    for (int i = 0; i < transform().ChildCount(); ++i) {
        GameObject& child = transform().GetChild(i).gameObject();
        // A rider that has become Untagged is skipped here, but rider_ still returns it, so Update
        // can notice the change.
        if (child.GetComponent<SnakeBody>() && !child.CompareTag(Tag::Untagged)) {
            rider_ = child;
            break;
        }
    }
    return rider_ ? *rider_ : gameObject();
}
