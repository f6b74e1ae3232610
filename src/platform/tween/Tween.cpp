/*
 * Turns calls on transforms, UI rectangles and objects into requests to TweenSystem, which holds
 * the running tweens. Each creating call fills a TweenSpec with the target's handle, the property,
 * the mode and the values, and Start adds it and wraps the returned id in a Tween. A Tween is
 * therefore just an id: the chained settings, IsActive and Stop pass it back to the system, and
 * copies of a Tween refer to the same running tween. Kill and CountOf go by the object's handle
 * instead.
 */
#include "platform/tween/Tween.h"

#include "platform/GameObject.h"
#include "platform/StaticReset.h"
#include "platform/ui/RectTransform.h"

namespace platform {

Tween Tween::Start(const TweenSpec& recipe) {
    return Tween(TweenSystem::Get().Add(recipe));
}

namespace {

StaticReset resetPunchStrength([] { Tween::punchStrength = 1.0f; });

// Fills what the transform tweens have in common. Fields not set here keep the defaults of
// TweenSpec until the caller changes them. The target is stored as its object's handle, not as a
// reference to the transform.
TweenSpec Recipe(Transform& target, TweenProperty property, TweenMode mode, float duration) {
    TweenSpec recipe;
    recipe.object = target.gameObject().GetHandle();
    recipe.property = property;
    recipe.mode = mode;
    recipe.duration = duration;
    return recipe;
}

} // namespace

// The mode decides where the value goes: To stores it in `end` as the value to reach, while
// another mode, such as RotateBy, stores it in `amount` as a change.
Tween Tween::OnTransform(Transform& target, TweenProperty property, TweenMode mode, const Vec3& value, float duration) {
    TweenSpec recipe = Recipe(target, property, mode, duration);
    (mode == TweenMode::To ? recipe.end : recipe.amount) = value;
    return Start(recipe);
}

Tween Tween::Move(Transform& target, const Vec3& position, float duration) {
    return OnTransform(target, TweenProperty::Position, TweenMode::To, position, duration);
}

Tween Tween::MoveLocal(Transform& target, const Vec3& localPosition, float duration) {
    return OnTransform(target, TweenProperty::LocalPosition, TweenMode::To, localPosition, duration);
}

Tween Tween::MoveX(Transform& target, float x, float duration) {
    // Vec3(x) fills all three components, so the value is there whichever one is read; the
    // property limits the move to one axis. MoveY and MoveZ do the same.
    return OnTransform(target, TweenProperty::PositionX, TweenMode::To, Vec3(x), duration);
}

Tween Tween::MoveY(Transform& target, float y, float duration) {
    return OnTransform(target, TweenProperty::PositionY, TweenMode::To, Vec3(y), duration);
}

Tween Tween::MoveZ(Transform& target, float z, float duration) {
    return OnTransform(target, TweenProperty::PositionZ, TweenMode::To, Vec3(z), duration);
}

namespace {

TweenSpec RotationTo(Transform& target, TweenProperty property, const Quat& rotation, float duration) {
    TweenSpec recipe = Recipe(target, property, TweenMode::To, duration);
    // Scaled to unit length, because only a unit quaternion stands for a pure rotation and callers
    // may pass one that has drifted.
    recipe.endRotation = glm::normalize(rotation);
    return recipe;
}

} // namespace

Tween Tween::RotateTo(Transform& target, const Quat& rotation, float duration) {
    return Start(RotationTo(target, TweenProperty::Rotation, rotation, duration));
}

Tween Tween::RotateTo(Transform& target, const Vec3& eulerDegrees, float duration) {
    // A quaternion holds an orientation, not a count of turns, so {0, 450, 0} ends where {0, 90,
    // 0} does. Use RotateBy for more than a full turn.
    return RotateTo(target, QuatFromEuler(eulerDegrees), duration);
}

Tween Tween::RotateLocalTo(Transform& target, const Quat& localRotation, float duration) {
    return Start(RotationTo(target, TweenProperty::LocalRotation, localRotation, duration));
}

Tween Tween::RotateBy(Transform& target, const Vec3& degrees, float duration) {
    // The degrees stay a vector in `amount` and are not made into a quaternion, which is what lets
    // 720 differ from 0.
    return OnTransform(target, TweenProperty::LocalRotation, TweenMode::RotateBy, degrees, duration);
}

Tween Tween::RotateByTurns(Transform& target, const Vec3& turns, float duration) {
    // Turns become degrees: {0, 0.5, 0} is passed on as {0, 180, 0}.
    return RotateBy(target, turns * 360.0f, duration);
}

Tween Tween::ScaleTo(Transform& target, const Vec3& scale, float duration) {
    return OnTransform(target, TweenProperty::LocalScale, TweenMode::To, scale, duration);
}

Tween Tween::ScaleFrom(Transform& target, const Vec3& scale, float duration) {
    // The current scale is read at this call and becomes the end value, so a scale change made
    // during a later Delay does not alter where the tween ends. Called while another tween is
    // scaling the object, it takes that halfway scale as the end.
    return ScaleTo(target, target.LocalScale(), duration).From(scale);
}

Tween Tween::Punch(Transform& target, TweenProperty property, const Vec3& punch, float duration, int vibrato,
                   float elasticity) {
    TweenSpec recipe = Recipe(target, property, TweenMode::Punch, duration);
    // The strength is applied once, when the punch is made: at 0.5 a punch of 0.4 is stored as
    // 0.2, and changing punchStrength later leaves it so. Shake does not use this factor.
    recipe.amount = punch * punchStrength;
    recipe.vibrato = vibrato;
    // Kept within 0..1, so 1.5 counts as 1.
    recipe.elasticity = Clamp01(elasticity);
    return Start(recipe);
}

Tween Tween::Shake(Transform& target, TweenProperty property, const Vec3& strength, float duration, int vibrato) {
    TweenSpec recipe = Recipe(target, property, TweenMode::Shake, duration);
    recipe.amount = strength;
    recipe.vibrato = vibrato;
    return Start(recipe);
}

Tween Tween::PunchScale(Transform& target, const Vec3& punch, float duration, int vibrato, float elasticity) {
    return Punch(target, TweenProperty::LocalScale, punch, duration, vibrato, elasticity);
}

Tween Tween::PunchPosition(Transform& target, const Vec3& punch, float duration, int vibrato, float elasticity) {
    return Punch(target, TweenProperty::LocalPosition, punch, duration, vibrato, elasticity);
}

Tween Tween::PunchRotation(Transform& target, const Vec3& punch, float duration, int vibrato, float elasticity) {
    return Punch(target, TweenProperty::LocalRotation, punch, duration, vibrato, elasticity);
}

Tween Tween::ShakeScale(Transform& target, const Vec3& strength, float duration, int vibrato) {
    return Shake(target, TweenProperty::LocalScale, strength, duration, vibrato);
}

Tween Tween::ShakePosition(Transform& target, const Vec3& strength, float duration, int vibrato) {
    return Shake(target, TweenProperty::LocalPosition, strength, duration, vibrato);
}

Tween Tween::ShakeRotation(Transform& target, const Vec3& strengthDegrees, float duration, int vibrato) {
    return Shake(target, TweenProperty::LocalRotation, strengthDegrees, duration, vibrato);
}

// Unlike Recipe, this also stores the rectangle's own handle as `component`, and leaves the mode
// at the default of TweenSpec. The two-part value goes into a Vec3 with z = 0, the same layout the
// Vec2 form of From uses.
Tween Tween::OnRect(RectTransform& target, TweenProperty property, const Vec2& value, float duration) {
    TweenSpec recipe;
    recipe.object = target.gameObject().GetHandle();
    recipe.component = target.GetHandle();
    recipe.property = property;
    recipe.end = Vec3(value, 0.0f);
    recipe.duration = duration;
    return Start(recipe);
}

Tween Tween::MoveAnchored(RectTransform& target, const Vec2& anchoredPosition, float duration) {
    return OnRect(target, TweenProperty::AnchoredPosition, anchoredPosition, duration);
}

Tween Tween::SizeTo(RectTransform& target, const Vec2& sizeDelta, float duration) {
    return OnRect(target, TweenProperty::SizeDelta, sizeDelta, duration);
}

int Tween::Kill(const GameObject& object, bool complete) {
    return TweenSystem::Get().StopAllOf(object.GetHandle(), complete);
}

// Reaches beyond the transform: it ends the tweens of the whole object, including those made by
// OnRect, since they are stored under the same object handle.
int Tween::Kill(const Transform& target, bool complete) {
    return Kill(target.gameObject(), complete);
}

int Tween::KillAll(bool complete) {
    return TweenSystem::Get().StopAll(complete);
}

int Tween::CountOf(const GameObject& object) {
    return TweenSystem::Get().CountOf(object.GetHandle());
}

// Like the other settings below, this changes the tween already added to the system, found by id,
// and returns *this so that calls can be chained.
Tween& Tween::OnComplete(std::function<void()> onComplete) {
    TweenSystem::Get().SetOnComplete(id_, std::move(onComplete));
    return *this;
}

Tween& Tween::Delay(float seconds) {
    TweenSystem::Get().SetDelay(id_, seconds);
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    TweenSystem::Get().SetEase(id_, ease);
    return *this;
}

Tween& Tween::Loops(int count, LoopType type) {
    TweenSystem::Get().SetLoops(id_, count, type);
    return *this;
}

Tween& Tween::From(const Vec3& value) {
    TweenSystem::Get().SetFrom(id_, value);
    return *this;
}

bool Tween::IsActive() const {
    return TweenSystem::Get().IsActive(id_);
}

void Tween::Stop(bool complete) {
    TweenSystem::Get().Stop(id_, complete);
}

} // namespace platform
