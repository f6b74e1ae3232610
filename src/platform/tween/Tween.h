#pragma once
// Tweens of transforms and UI rectangles, for game code:
//
//     Tween::Move(piece.transform(), target, 0.9f);
//     Tween::PunchScale(transform(), {0.4f, 0.4f, 0.4f}, 0.5f).OnComplete([this] { ... });
//     Tween::Kill(gameObject());
//
// A tween starts from the value its target has when it starts (after its delay), is driven by the frame's delta
// time and reaches its end value exactly at its duration. The default ease is out-quad; punch and shake vibrate
// 10 times a second, and a punch swings as far back as forward (elasticity 1). A punch or a shake ends where it
// started.

#include "platform/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenSystem.h"

#include <cstdint>
#include <functional>

namespace platform {

class GameObject;
class RectTransform;
class Transform;

class Tween {
public:
    // Every punch swings this share of its amount: the reduced-motion option makes them softer. A new Runtime
    // starts at full strength.
    static inline float punchStrength = 1.0f;

    // World position, local position, and one world axis only (the other two keep moving freely).
    static Tween Move(Transform& target, const Vec3& position, float duration);
    static Tween MoveLocal(Transform& target, const Vec3& localPosition, float duration);
    static Tween MoveX(Transform& target, float x, float duration);
    static Tween MoveY(Transform& target, float y, float duration);
    static Tween MoveZ(Transform& target, float z, float duration);

    // To a world rotation (the shortest way), or to world Euler angles in degrees.
    static Tween RotateTo(Transform& target, const Quat& rotation, float duration);
    static Tween RotateTo(Transform& target, const Vec3& eulerDegrees, float duration);
    static Tween RotateLocalTo(Transform& target, const Quat& localRotation, float duration);
    // By an amount about the object's own axes, beyond a full turn if asked: in degrees, or in whole turns
    // ({0, 1, 0} is one full turn about y).
    static Tween RotateBy(Transform& target, const Vec3& degrees, float duration);
    static Tween RotateByTurns(Transform& target, const Vec3& turns, float duration);

    static Tween ScaleTo(Transform& target, const Vec3& scale, float duration);
    // From `scale` back to the scale the object has now.
    static Tween ScaleFrom(Transform& target, const Vec3& scale, float duration);

    static Tween PunchScale(Transform& target, const Vec3& punch, float duration, int vibrato = 10,
                            float elasticity = 1.0f);
    static Tween PunchPosition(Transform& target, const Vec3& punch, float duration, int vibrato = 10,
                               float elasticity = 1.0f);
    // `punch` in degrees about the object's own axes.
    static Tween PunchRotation(Transform& target, const Vec3& punch, float duration, int vibrato = 10,
                               float elasticity = 1.0f);
    static Tween ShakeScale(Transform& target, const Vec3& strength, float duration, int vibrato = 10);
    static Tween ShakePosition(Transform& target, const Vec3& strength, float duration, int vibrato = 10);
    static Tween ShakeRotation(Transform& target, const Vec3& strengthDegrees, float duration, int vibrato = 10);

    // UI rectangles.
    static Tween MoveAnchored(RectTransform& target, const Vec2& anchoredPosition, float duration);
    static Tween SizeTo(RectTransform& target, const Vec2& sizeDelta, float duration);

    // Ends every tween of the object (not of its children); `complete` first puts each at its end value and
    // runs its completion callback. Returns how many ended.
    static int Kill(const GameObject& object, bool complete = false);
    static int Kill(const Transform& target, bool complete = false);
    static int KillAll(bool complete = false);
    static int CountOf(const GameObject& object);

    // Settings, chained after the call that made the tween.
    Tween& OnComplete(std::function<void()> onComplete);
    Tween& Delay(float seconds);
    Tween& SetEase(Ease ease);
    Tween& Loops(int count, LoopType type = LoopType::Restart); // -1: for ever
    // Starts a move, scale or rectangle tween from `value` instead of the current value.
    Tween& From(const Vec3& value);
    Tween& From(const Vec2& value) { return From(Vec3(value, 0.0f)); }

    bool IsActive() const;
    void Stop(bool complete = false);
    std::uint32_t Id() const { return id_; }

private:
    explicit Tween(std::uint32_t id) : id_(id) {}
    static Tween Start(const TweenSpec& recipe);
    static Tween OnTransform(Transform& target, TweenProperty property, TweenMode mode, const Vec3& value,
                             float duration);
    static Tween Punch(Transform& target, TweenProperty property, const Vec3& punch, float duration, int vibrato,
                       float elasticity);
    static Tween Shake(Transform& target, TweenProperty property, const Vec3& strength, float duration, int vibrato);
    static Tween OnRect(RectTransform& target, TweenProperty property, const Vec2& value, float duration);

    std::uint32_t id_;
};

} // namespace platform
