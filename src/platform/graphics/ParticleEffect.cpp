/*
 * Playing is a flag plus a start time; IsPlaying compares the clock with `duration` on demand, so
 * nothing here ticks per frame.
 */
#include "platform/graphics/ParticleEffect.h"

#include "platform/Time.h"

namespace platform {

void ParticleEffect::Play() {
    playing_ = true;
    ++playCount_;
    lastPlayTime_ = Time::NowPrecise();
}

bool ParticleEffect::IsPlaying() const {
    return playing_ && (loop || Time::NowPrecise() - lastPlayTime_ < static_cast<double>(duration));
}

void ParticleEffect::OnEnable() {
    if (playOnEnable) Play();
}

} // namespace platform
