#pragma once
// Runs every tween once a frame, at the tweens' step, by the frame's delta time. A tween keeps its target by
// handle: when the target is destroyed the tween ends silently, without its completion callback.

#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/RuntimeSystem.h"
#include "platform/tween/Ease.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

class GameObject;
class Transform;

enum class TweenProperty {
    Position,
    LocalPosition,
    PositionX,
    PositionY,
    PositionZ,
    Rotation,
    LocalRotation,
    LocalScale,
    AnchoredPosition,
    SizeDelta,
};

// To: from the value at the start to `end`. RotateBy: `amount` degrees about the object's own axes.
// Punch: out along `amount` and back, oscillating. Shake: random offsets within `amount`, fading to none.
enum class TweenMode { To, RotateBy, Punch, Shake };

enum class LoopType { Restart, Yoyo };

struct TweenSpec {
    Handle object;    // the object whose tweens Kill finds
    Handle component; // the UI rectangle, for AnchoredPosition and SizeDelta
    TweenProperty property = TweenProperty::Position;
    TweenMode mode = TweenMode::To;
    Vec3 end{0.0f};
    Quat endRotation = QuatIdentity();
    Vec3 amount{0.0f};
    float duration = 0.0f;
    int vibrato = 10;
    float elasticity = 1.0f;
};

class TweenSystem : public RuntimeSystem {
public:
    // The running Runtime's tweens; throws std::logic_error when the Runtime has none.
    static TweenSystem& Get();

    std::uint32_t Add(const TweenSpec& recipe);

    // Settings of a tween that has not ended; ignored once it has.
    void SetOnComplete(std::uint32_t id, std::function<void()> onComplete);
    void SetDelay(std::uint32_t id, float seconds);
    void SetEase(std::uint32_t id, Ease ease);
    void SetLoops(std::uint32_t id, int count, LoopType type); // count -1 loops for ever
    void SetFrom(std::uint32_t id, const Vec3& from);

    bool IsActive(std::uint32_t id) const;
    // Ends one tween; `complete` puts the target at the end value and runs the completion callback.
    void Stop(std::uint32_t id, bool complete);
    // Ends every tween of the object (not of its children); returns how many.
    int StopAllOf(Handle object, bool complete);
    int StopAll(bool complete);
    int CountOf(Handle object) const;

    void AdvanceTweens() override;

private:
    struct Running {
        std::uint32_t id = 0;
        TweenSpec recipe;
        std::function<void()> onComplete;
        std::optional<Vec3> from;
        Ease ease = Ease::OutQuad;
        LoopType loopType = LoopType::Restart;
        int loops = 1;
        int loopsDone = 0;
        double createdAt = 0.0;
        double startTime = 0.0; // createdAt plus the delay
        bool started = false;
        bool ended = false;
        // Captured when the tween starts.
        Vec3 start{0.0f};
        Quat startRotation = QuatIdentity();
        // Shake: the offsets at the ends of the segment under way.
        int shakeSegment = -1;
        Vec3 shakeFrom{0.0f};
        Vec3 shakeTo{0.0f};
    };

    Running* Find(std::uint32_t id);
    const Running* Find(std::uint32_t id) const;
    // False when the tween's rectangle no longer exists.
    bool Begin(Running& tween, GameObject& object);
    bool Apply(Running& tween, GameObject& object, float progress);
    Quat RotationAt(Running& tween, float eased, bool atEnd);
    Vec3 ValueAt(Running& tween, float eased, bool atEnd);
    static void WriteRotation(Transform& transform, TweenProperty property, const Quat& rotation);
    static bool WriteValue(Transform& transform, const TweenSpec& recipe, const Vec3& value);
    Vec3 ShakeOffset(Running& tween, float progress);
    void Step(std::size_t index, double now);
    // Marks the tween ended; `complete` first puts it at its end value and runs its completion callback.
    void Finish(std::size_t index, bool complete);
    void Compact();

    std::vector<Running> tweens_;
    std::uint32_t nextId_ = 1;
    int depth_ = 0; // inside a step or a completion callback: removal waits for Compact
};

} // namespace platform
