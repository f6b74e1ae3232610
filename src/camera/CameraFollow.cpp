/*
 * Places and turns the camera once per physics step. FixedUpdate first has the targets' bounds
 * measured, which gives a centre, then eases the position towards a point derived from it, then
 * aims, and last lets the shake add its jolt. Start has to come first, since it finds the limits
 * and the shake script that the steps use. The centre is shared between these stages and changes
 * its meaning on the way.
 */
#include "camera/CameraFollow.h"

#include "camera/CameraShake.h"
#include "data/GameConstants.h"
#include "platform/Checked.h"
#include "platform/Log.h"
#include "platform/Screen.h"
#include "platform/StaticReset.h"
#include "platform/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/physics/BoxCollider.h"

#include <cmath>
#include <cstring>
#include <optional>

using namespace platform;

namespace {
const StaticReset resetCameraFollow([] { CameraFollow::Instance.Reset(); });
}

void CameraFollow::Awake() {
    Instance = *this;
}
void CameraFollow::OnEnable() {
    Instance = *this;
}

void CameraFollow::SetTargets(GameObject* first, GameObject* second) {
    // The list only grows here, so entries past the second stay and still count in the bounds.
    if (targets.size() < 2) targets.resize(2);
    targets[0] = first;
    targets[1] = second;
}

void CameraFollow::Start() {
    calculateScreenLimits();
    UpdateAspectRatio();
    if (useLimits) {
        if (auto* box = GetComponent<BoxCollider>()) {
            limits = box;
        } else {
            Log::Warning("With useLimits the camera needs a box collider defining the bounds");
            Log::Info("With useLimits the camera needs a box collider defining the bounds");
            useLimits = false;
        }
    }
    shakeScript = GetComponent<CameraShake>();
    manageCamShake = false;
    // Left to itself the shake script sets its own stored rotation every step, which would fight
    // with the aim set here. Taking it over makes its FixedUpdate return early, and the jolt is
    // applied from here.
    if (followTargetsCenter && shakeScript && shakeScript->Enabled()) {
        manageCamShake = true;
        shakeScript->managedExternally = true;
    }
}

void CameraFollow::UpdateAspectRatio() {
    aspectRatio = static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
    const Camera* camera = Camera::Main();
    const float fieldOfView = camera ? camera->fieldOfView : 60.0f;
    // Asked for every step; the same field of view gives the same tangent.
    if (std::memcmp(&fieldOfView, &tangentOf_, sizeof fieldOfView) != 0 || !tangentKept_) {
        // Degrees to radians, then half the angle: a field of view of 60 gives the tangent of 30
        // degrees, about 0.577.
        tanFieldOfView = std::tan(fieldOfView * 0.017453292f * 0.5f);
        tangentOf_ = fieldOfView;
        tangentKept_ = true;
    }
}

void CameraFollow::calculateScreenLimits() {
    Camera* camera = Camera::Main();
    if (!camera) return;
    // The distance to the plane z = 0 for a camera looking along z: standing at z = -9 it is 9.
    const float depth = -transform().Position().z;
    const Vec3 p0 = camera->ScreenToWorldPoint({0.0f, 0.0f, depth});
    const Vec3 p1 =
        camera->ScreenToWorldPoint({static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()), depth});
    screen_up = p0.y;
    screen_down = p1.y;
    screen_left = p0.x;
    screen_right = p1.x;
}

void CameraFollow::CalculateCenterAndDistance() {
    UpdateAspectRatio();
    if (targets.empty()) throw std::out_of_range("targets: the camera has no targets");
    GameObject* first = targets[0].Get();
    GameObject* second = targets.size() > 1 ? targets[1].Get() : nullptr;
    Vec3 start{0.0f};
    if (!first && !second) {
        if (!warningAlreadyShown) Log::Info("At least one target should be declared for the camera to follow");
        warningAlreadyShown = true;
    } else {
        // The box grows from the first target's position, so a second target alone is not enough.
        if (!first) throw NullReference();
        start = first->transform().Position();
    }
    Vec3 low = start, high = start;
    Handle previous;
    for (const ObjectRef& target : targets) {
        // Both entries usually name the same object, whose bounds would only widen the box to itself again.
        if (target.GetHandle() == previous && !previous.IsNull()) continue;
        previous = target.GetHandle();
        GameObject* object = target.Get();
        if (!object) continue;
        if (auto* collider = object->GetComponent<BoxCollider>()) {
            const auto bounds = collider->WorldBounds();
            low = glm::min(low, bounds.min);
            high = glm::max(high, bounds.max);
        }
    }
    greatestDistance = 1.0f;
    center = (low + high) * 0.5f;
    if (useLimits && limits) ClampCenterToLimits();
}

void CameraFollow::ClampCenterToLimits() {
    calculateScreenLimits();
    const auto bounds = limits->WorldBounds();
    const Vec3 c = (bounds.min + bounds.max) * 0.5f;
    const Vec3 s = bounds.max - bounds.min;
    const float halfWidth = (screen_right - screen_left) / 2.0f;
    const float halfHeight = (screen_down - screen_up) / 2.0f;
    // Keeps the view's edges inside the box: with x from -10 to 10 and half a view of 4, the
    // centre stays within -6 to 6. With half a view of 12 the bounds would cross at 2 and -2;
    // std::max lifts the upper one to 2, as std::clamp needs low not above high.
    center.x =
        std::clamp(center.x, c.x - s.x / 2 + halfWidth, std::max(c.x - s.x / 2 + halfWidth, c.x + s.x / 2 - halfWidth));
    center.y = std::clamp(center.y, c.y - s.y / 2 + halfHeight,
                          std::max(c.y - s.y / 2 + halfHeight, c.y + s.y / 2 - halfHeight));
}

// The pose is written only where it comes out otherwise than it stands, and the rotation once, as the last of the
// writes it stands for would leave it: a camera at rest keeps its stamp, so what is kept from its pose still holds.
void CameraFollow::FixedUpdate() {
    CalculateCenterAndDistance();
    // On a 1080 by 1920 screen with a field of view of 60 this is 1 * 0.5 / 0.5625 / 0.577, about
    // 1.54, so a minDistance of 10 decides.
    const float distance = std::max(greatestDistance * 0.5f / aspectRatio / tanFieldOfView, minDistance);
    whereCameraShouldBe = {center.x + generalOffset.x, center.y + generalOffset.y,
                           center.z - distance + generalOffset.z};
    Transform& at = transform();
    if (firstFrameWithoutDamping && isFirstFrame) at.SetPositionIfMoved(whereCameraShouldBe);
    isFirstFrame = false;

    const Vec3 q = at.Position();
    // From here on the target's x no longer counts: the camera eases to the middle of the track,
    // or to 20 in the end view.
    whereCameraShouldBe.x = 0.0f;
    std::optional<Quat> turn;
    if (endView) {
        whereCameraShouldBe.x = 20.0f;
        // The share grows with time: with a laziness of 10 it is 0.1 after one second and 1 after
        // ten, when the camera arrives.
        const float t = Clamp01(1.0f / laziness * timeCount);
        at.SetPositionIfMoved(q + (whereCameraShouldBe - q) * t);
        timeCount += Time::DeltaTime();
    } else {
        static const Quat kGameTilt = QuatFromEuler({30.0f, 0.0f, 0.0f});
        turn = kGameTilt;
        // A fixed share of what is left: with a laziness of 10 a gap of 5 shrinks to 4.5, then to
        // 4.05.
        const float t = Clamp01(1.0f / laziness);
        // An x of exactly 0 is left alone, so a centred camera does not creep sideways and its
        // position can stay unmoved.
        const float x0 = q.x == 0.0f ? 0.0f : q.x - 0.001f;
        at.SetPositionIfMoved({x0 + (whereCameraShouldBe.x - x0) * t, q.y + (whereCameraShouldBe.y - q.y) * t,
                               q.z + (whereCameraShouldBe.z - q.z) * t});
    }

    GameObject* first = At(targets, 0, "targets").Get();
    const Vec3 look = first ? first->transform().Position() : Vec3{0.0f};
    // Shifted only after the position was worked out, so this changes where the camera looks and
    // not where it stands.
    center.z += static_cast<float>(GameConstants::centerOffset);
    if (followTargetsCenter) {
        // At timeCount 0 the aim is x = 0 at the first target's height and depth; by 1 it has slid
        // over to the centre.
        const float u = Clamp01(timeCount);
        const Vec3 point{center.x * u, look.y + (center.y - look.y) * u, look.z + (center.z - look.z) * u};
        const Vec3 direction = point - at.Position();
        if (glm::length(direction) > 1e-6f) turn = LookRotation(direction, kVecUp);
    }
    if (turn) at.SetRotationIfTurned(*turn);
    // Last, because the jolt multiplies the rotation just set; a turn written afterwards would
    // wipe it out.
    if (manageCamShake && shakeScript) shakeScript->ApplyShake();
}
