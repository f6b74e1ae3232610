/*
 * Runs tweens, which move a target's position, rotation, scale or UI rectangle over time. Add
 * appends a record to tweens_ and returns an id, through which the setters, Stop and IsActive find
 * it again. AdvanceTweens steps each record: Step resolves the target, captures the start value
 * once, turns the clock into a progress within the current pass, and Apply eases that and writes
 * the value. A tween that is over or stopped goes through Finish, which marks it ended and may run
 * its callback. Records are erased only in Compact while depth_ is zero, so indexes stay valid
 * during callbacks.
 */
#include "platform/tween/TweenSystem.h"

#include "platform/GameObject.h"
#include "platform/Guard.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/World.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace platform {

namespace {

// A tween that ends within this much of its duration ends on that frame: frame times do not add up exactly.
constexpr double kEndTolerance = 1e-6;

bool IsRotation(TweenProperty property) {
    return property == TweenProperty::Rotation || property == TweenProperty::LocalRotation;
}

bool IsRect(TweenProperty property) {
    return property == TweenProperty::AnchoredPosition || property == TweenProperty::SizeDelta;
}

int Axis(TweenProperty property) {
    return property == TweenProperty::PositionX ? 0 : property == TweenProperty::PositionY ? 1 : 2;
}

// Out along the punch and back, swinging to the other side by `elasticity`, fading out linearly to none at 1.
float PunchWave(const TweenSpec& recipe, float progress) {
    // One cycle is the least, so a short punch still swings out and back. A vibrato of 10 over 1
    // second gives 5 cycles; the first peak, at progress 0.05, reaches 0.95 because the fade has
    // already begun.
    const float cycles = std::max(1.0f, static_cast<float>(recipe.vibrato) * recipe.duration * 0.5f);
    float wave = std::sin(2.0f * std::numbers::pi_v<float> * cycles * progress) * (1.0f - progress);
    // The swing to the far side is scaled alone: an elasticity of 0 keeps the punch on one side.
    if (wave < 0.0f) wave *= recipe.elasticity;
    return wave;
}

// One segment for each swing between two offsets, so a vibrato of 10 over 0.5 seconds gives 5. At
// least two are needed: the last one leads back to zero, so a single segment would not move at
// all.
int ShakeSegments(const TweenSpec& recipe) {
    return std::max(2, static_cast<int>(std::lround(static_cast<float>(recipe.vibrato) * recipe.duration)));
}

// A random direction within the strength: each shaking axis in [-1, 1], the largest at full strength.
Vec3 RandomShake(const Vec3& strength, float fade) {
    Vec3 direction(0.0f);
    float largest = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        // An axis without strength stays at zero and must not count towards the largest, or the
        // axes that do shake could fall short of full strength.
        if (strength[axis] == 0.0f) continue;
        direction[axis] = Random::Range(-1.0f, 1.0f);
        largest = std::max(largest, std::abs(direction[axis]));
    }
    // Avoids dividing by nothing, or nearly nothing, when the draws are tiny or no axis shakes.
    if (largest < 1e-3f) return strength * fade;
    // With a strength of (4, 2, 0) and draws of 0.5 and -0.25, the division gives (1, -0.5, 0) and
    // the offset is (4, -1, 0) before the fade.
    return strength * (direction / largest) * fade;
}

} // namespace

TweenSystem& TweenSystem::Get() {
    TweenSystem* system = Runtime::Current().FindSystem<TweenSystem>();
    if (!system) throw std::logic_error("the running Runtime has no tween system");
    return *system;
}

std::uint32_t TweenSystem::Add(const TweenSpec& recipe) {
    Running tween;
    tween.id = nextId_++;
    tween.recipe = recipe;
    // A negative, infinite or NaN duration becomes 0, which Step treats as finished as soon as the
    // start time comes, whatever the loop count.
    tween.recipe.duration = std::isfinite(recipe.duration) ? std::max(0.0f, recipe.duration) : 0.0f;
    tween.createdAt = tween.startTime = Clock::current->time;
    tweens_.push_back(std::move(tween));
    return tweens_.back().id;
}

TweenSystem::Running* TweenSystem::Find(std::uint32_t id) {
    // Searches from the back because a tween is usually set up right after Add, when it is the
    // last one. An ended tween may stay in the list until Compact, so it is reported as not found.
    // The pointer goes into tweens_ and must not be kept across an Add or a Compact.
    for (auto it = tweens_.rbegin(); it != tweens_.rend(); ++it)
        if (it->id == id) return it->ended ? nullptr : &*it;
    return nullptr;
}

const TweenSystem::Running* TweenSystem::Find(std::uint32_t id) const {
    return const_cast<TweenSystem*>(this)->Find(id);
}

void TweenSystem::SetOnComplete(std::uint32_t id, std::function<void()> onComplete) {
    if (Running* tween = Find(id)) tween->onComplete = std::move(onComplete);
}

void TweenSystem::SetDelay(std::uint32_t id, float seconds) {
    Running* tween = Find(id);
    // The delay counts from creation, so a second call replaces the first: created at 10 with
    // delays of 2 and then 3, the tween starts at 13. Once the start value is captured the start
    // time is fixed.
    if (tween && !tween->started && std::isfinite(seconds))
        tween->startTime = tween->createdAt + std::max(0.0f, seconds);
}

void TweenSystem::SetEase(std::uint32_t id, Ease ease) {
    if (Running* tween = Find(id)) tween->ease = ease;
}

void TweenSystem::SetLoops(std::uint32_t id, int count, LoopType type) {
    if (Running* tween = Find(id)) {
        // Any negative count means endless, and 0 becomes a single pass.
        tween->loops = count < 0 ? -1 : std::max(1, count);
        tween->loopType = type;
    }
}

void TweenSystem::SetFrom(std::uint32_t id, const Vec3& from) {
    Running* tween = Find(id);
    // Only a To tween on a vector value takes a start of its own; the other cases ignore the call.
    // For a single-axis property only x of `from` matters, as WriteValue reads only x.
    if (tween && !tween->started && tween->recipe.mode == TweenMode::To && !IsRotation(tween->recipe.property))
        tween->from = from;
}

bool TweenSystem::IsActive(std::uint32_t id) const {
    return Find(id) != nullptr;
}

int TweenSystem::CountOf(Handle object) const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [&](const Running& tween) {
        // Ended tweens can still be in the list while a step or callback is running.
        return !tween.ended && tween.recipe.object == object;
    }));
}

// Captures the start value when the tween first runs, not when it is added, so a delayed tween
// leaves from wherever its target is by then.
bool TweenSystem::Begin(Running& tween, GameObject& object) {
    const TweenProperty property = tween.recipe.property;
    if (IsRect(property)) {
        auto* rect = static_cast<RectTransform*>(World::current->ResolveComponent(tween.recipe.component));
        if (!rect) return false;
        // AnchoredPosition() refreshes the layout first, so a move made through the transform is
        // taken into the start value.
        tween.start = Vec3(property == TweenProperty::SizeDelta ? rect->sizeDelta : rect->AnchoredPosition(), 0.0f);
    } else {
        const Transform& transform = object.transform();
        switch (property) {
        case TweenProperty::Position:
            tween.start = transform.Position();
            break;
        case TweenProperty::LocalPosition:
            tween.start = transform.LocalPosition();
            break;
        case TweenProperty::PositionX:
        case TweenProperty::PositionY:
        case TweenProperty::PositionZ:
            // The one coordinate is copied to all three, so the vector arithmetic in ValueAt also
            // serves single axes.
            tween.start = Vec3(transform.Position()[Axis(property)]);
            break;
        case TweenProperty::Rotation:
            tween.startRotation = transform.Rotation();
            break;
        case TweenProperty::LocalRotation:
            tween.startRotation = transform.LocalRotation();
            break;
        case TweenProperty::LocalScale:
            tween.start = transform.LocalScale();
            break;
        default:
            break;
        }
    }
    // Comes after the capture so that an explicit start replaces the target's own value.
    if (tween.from) tween.start = *tween.from;
    tween.started = true;
    return true;
}

// Moves in straight lines between random offsets, one line per segment. With 5 segments a progress
// of 0.5 is position 2.5, halfway along segment 2, between the offsets drawn for points 2 and 3.
Vec3 TweenSystem::ShakeOffset(Running& tween, float progress) {
    const int segments = ShakeSegments(tween.recipe);
    const float position = progress * static_cast<float>(segments);
    // Progress 1 would otherwise give a segment past the last.
    const int segment = std::min(static_cast<int>(position), segments - 1);
    // A slow frame can pass several segments; walking through each keeps the chain of offsets
    // joined, the end of one being the start of the next. Nothing is drawn while the segment stays
    // the same.
    while (tween.shakeSegment < segment) {
        ++tween.shakeSegment;
        tween.shakeFrom = tween.shakeTo;
        const int next = tween.shakeSegment + 1;
        const float fade = 1.0f - static_cast<float>(next) / static_cast<float>(segments);
        // The last segment ends at zero, so the shake settles on the start value without a jump.
        // Before that the fade shrinks each offset: of 5 segments, point 3 has a fade of 0.4.
        tween.shakeTo = next >= segments ? Vec3(0.0f) : RandomShake(tween.recipe.amount, fade);
    }
    const float within = position - static_cast<float>(segment);
    return tween.shakeFrom + (tween.shakeTo - tween.shakeFrom) * within;
}

// One step of a tween: where the eased progress puts the value, then writing it to the target.
bool TweenSystem::Apply(Running& tween, GameObject& object, float progress) {
    const float eased = Evaluate(tween.ease, progress);
    // Judged by the raw progress, not the eased one, so a curve that reaches or passes 1 early
    // does not count as the end.
    const bool atEnd = progress >= 1.0f;
    if (IsRotation(tween.recipe.property)) {
        WriteRotation(object.transform(), tween.recipe.property, RotationAt(tween, eased, atEnd));
        return true;
    }
    if (tween.recipe.mode == TweenMode::RotateBy) return true;
    return WriteValue(object.transform(), tween.recipe, ValueAt(tween, eased, atEnd));
}

Quat TweenSystem::RotationAt(Running& tween, float eased, bool atEnd) {
    const TweenSpec& recipe = tween.recipe;
    switch (recipe.mode) {
    case TweenMode::To:
        return atEnd ? recipe.endRotation : glm::slerp(tween.startRotation, recipe.endRotation, eased);
    case TweenMode::RotateBy: {
        // Scales the angles instead of interpolating between two rotations, which would take the
        // short way round: 720 degrees at an eased 0.5 is a full turn of 360. Multiplying on the
        // right turns about the object's own axes.
        if (!atEnd) return tween.startRotation * QuatFromEuler(recipe.amount * eased);
        // Whole turns come back to the start rotation exactly.
        const Vec3 rest = glm::mod(recipe.amount, Vec3(360.0f));
        // An amount of (0, 450, 0) leaves (0, 90, 0).
        return rest == Vec3(0.0f) ? tween.startRotation : tween.startRotation * QuatFromEuler(rest);
    }
    case TweenMode::Punch:
        return atEnd ? tween.startRotation
                     : tween.startRotation * QuatFromEuler(recipe.amount * PunchWave(recipe, eased));
    case TweenMode::Shake:
        return atEnd ? tween.startRotation : tween.startRotation * QuatFromEuler(ShakeOffset(tween, eased));
    }
    return tween.startRotation;
}

Vec3 TweenSystem::ValueAt(Running& tween, float eased, bool atEnd) {
    const TweenSpec& recipe = tween.recipe;
    switch (recipe.mode) {
    case TweenMode::To:
        // The end value is returned as given, because the float sum of start and difference can
        // miss it slightly.
        return atEnd ? recipe.end : tween.start + (recipe.end - tween.start) * eased;
    case TweenMode::Punch:
        // Offsets are added to the captured start, not to the current value, so they do not pile
        // up from frame to frame.
        return atEnd ? tween.start : tween.start + recipe.amount * PunchWave(recipe, eased);
    case TweenMode::Shake:
        return atEnd ? tween.start : tween.start + ShakeOffset(tween, eased);
    case TweenMode::RotateBy:
        break;
    }
    return tween.start;
}

void TweenSystem::WriteRotation(Transform& transform, TweenProperty property, const Quat& rotation) {
    if (property == TweenProperty::Rotation)
        transform.SetRotation(rotation);
    else
        transform.SetLocalRotation(rotation);
}

// False when the tween's rectangle is gone.
bool TweenSystem::WriteValue(Transform& transform, const TweenSpec& recipe, const Vec3& value) {
    switch (recipe.property) {
    case TweenProperty::Position:
        transform.SetPosition(value);
        break;
    case TweenProperty::LocalPosition:
        transform.SetLocalPosition(value);
        break;
    case TweenProperty::PositionX:
    case TweenProperty::PositionY:
    case TweenProperty::PositionZ: {
        // Reads the position afresh on each write, so the other two axes stay free for other
        // tweens or code to move.
        Vec3 position = transform.Position();
        position[Axis(recipe.property)] = value.x;
        transform.SetPosition(position);
        break;
    }
    case TweenProperty::LocalScale:
        transform.SetLocalScale(value);
        break;
    case TweenProperty::AnchoredPosition:
    case TweenProperty::SizeDelta: {
        // Resolved on each write because the rectangle can go away while its object lives on.
        auto* rect = static_cast<RectTransform*>(World::current->ResolveComponent(recipe.component));
        if (!rect) return false;
        (recipe.property == TweenProperty::SizeDelta ? rect->sizeDelta : rect->anchoredPosition) = Vec2(value);
        break;
    }
    default:
        break;
    }
    return true;
}

void TweenSystem::Step(std::size_t index, double now) {
    Running& tween = tweens_[index];
    if (tween.ended) return;
    // Checked before the delay, so a tween still waiting also ends once its target is gone.
    GameObject* object = World::current->Resolve(tween.recipe.object);
    if (!object) {
        tween.ended = true; // its target is gone
        return;
    }
    if (now < tween.startTime - kEndTolerance) return;
    if (!tween.started && !Begin(tween, *object)) {
        tween.ended = true;
        return;
    }
    const double duration = tween.recipe.duration;
    const double elapsed = now - tween.startTime;
    // With 3 loops of 0.5 seconds the tween finishes at 1.5 seconds. An endless tween has loops at
    // -1 and never meets the second test.
    if (duration <= 0.0 || (tween.loops > 0 && elapsed >= tween.loops * duration - kEndTolerance)) {
        // The callback may add tweens and reallocate tweens_, so `tween` must not be used after
        // this call.
        Finish(index, true);
        return;
    }
    // Within its first pass, as most tweens are, the pass is 0 without a division and a floor.
    const double loop = elapsed >= 0.0 && elapsed < duration ? 0.0 : std::floor(elapsed / duration);
    // A new pass starts the shake again from rest with fresh offsets; without the reset,
    // shakeSegment would stay at the last segment and the shake would not move on.
    if (static_cast<int>(loop) != tween.loopsDone) {
        tween.loopsDone = static_cast<int>(loop);
        tween.shakeSegment = -1;
        tween.shakeTo = Vec3(0.0f);
    }
    // With a duration of 0.5 and 1.3 seconds elapsed, the pass is 2 and the progress 0.6.
    float progress = static_cast<float>((elapsed - loop * duration) / duration);
    const bool reverses = tween.recipe.mode == TweenMode::To || tween.recipe.mode == TweenMode::RotateBy;
    // Odd passes run backwards, so 0.6 becomes 0.4. Flipping before the easing retraces the same
    // curve in reverse. Punch and shake return to the start by themselves and are not flipped.
    if (reverses && tween.loopType == LoopType::Yoyo && tween.loopsDone % 2 == 1) progress = 1.0f - progress;
    // Kept just below 1, which Apply takes as the final value; only Finish may pass that. A
    // reversed pass, for one, begins at exactly 1.
    if (!Apply(tween, *object, std::min(progress, 0.999999f))) tween.ended = true;
}

void TweenSystem::Finish(std::size_t index, bool complete) {
    Running& tween = tweens_[index];
    if (tween.ended) return;
    // Set before the callback runs, so a callback that stops this same tween finds it ended and
    // cannot finish it twice.
    tween.ended = true;
    if (!complete) return;
    GameObject* object = World::current->Resolve(tween.recipe.object);
    // A tween completed before its first step has no start value yet, and punch, shake and
    // RotateBy need one to work out where they end.
    if (!object || (!tween.started && !Begin(tween, *object))) return;
    // An even number of yoyo passes goes out and back, so a To tween with 2 loops rests at its
    // start value.
    const bool backAtStart = tween.loopType == LoopType::Yoyo && tween.loops > 0 && tween.loops % 2 == 0 &&
                             tween.recipe.mode == TweenMode::To;
    if (!Apply(tween, *object, backAtStart ? 0.0f : 1.0f)) return;
    // Moved to a local because the callback may add tweens, which can move the records in memory
    // while it runs.
    std::function<void()> onComplete = std::move(tween.onComplete);
    if (!onComplete) return;
    // While this is raised, a Stop inside the callback marks tweens as ended but removes none, so
    // the loops that called Finish keep valid indexes.
    ++depth_;
    RunGuarded("Exception in a tween's completion callback", onComplete);
    --depth_;
}

void TweenSystem::Stop(std::uint32_t id, bool complete) {
    for (std::size_t i = 0; i < tweens_.size(); ++i)
        if (tweens_[i].id == id) Finish(i, complete);
    Compact();
}

int TweenSystem::StopAllOf(Handle object, bool complete) {
    int stopped = 0;
    const std::size_t existing = tweens_.size(); // not those that completion callbacks start
    // Indexes rather than iterators: a callback may append to tweens_ and reallocate it, but
    // cannot remove from it.
    for (std::size_t i = 0; i < existing; ++i) {
        // Skipping ended tweens leaves out of the count those that an earlier callback has already
        // stopped.
        if (tweens_[i].ended || tweens_[i].recipe.object != object) continue;
        Finish(i, complete);
        ++stopped;
    }
    Compact();
    return stopped;
}

int TweenSystem::StopAll(bool complete) {
    int stopped = 0;
    const std::size_t existing = tweens_.size(); // not those that completion callbacks start
    for (std::size_t i = 0; i < existing; ++i) {
        if (tweens_[i].ended) continue;
        Finish(i, complete);
        ++stopped;
    }
    Compact();
    return stopped;
}

void TweenSystem::AdvanceTweens() {
    // Read once, so all tweens in the pass share the same time.
    const double now = Clock::current->time;
    ++depth_;
    // Tweens added by completion callbacks join this pass at their first value.
    for (std::size_t i = 0; i < tweens_.size(); ++i)
        Step(i, now);
    --depth_;
    Compact();
}

void TweenSystem::Compact() {
    // Inside a step or callback this does nothing, and the outermost caller removes the records
    // later. Order is kept, so of two tweens on the same property the newer still writes last.
    if (depth_ == 0) std::erase_if(tweens_, [](const Running& tween) { return tween.ended; });
}

} // namespace platform
