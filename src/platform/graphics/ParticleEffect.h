#pragma once
// A burst or stream of particles. Headless it keeps its state; the renderer emits `burstCount` particles of the
// start colour at each Play. A non-looping effect stops by itself `duration` seconds after Play; playing again
// while it plays starts it over.

#include "platform/Component.h"
#include "platform/Math.h"

namespace platform {

class ParticleEffect : public Component {
public:
    Vec4 startColor{1.0f, 1.0f, 1.0f, 1.0f};
    float duration = 1.0f; // seconds
    bool loop = false;
    int burstCount = 20;
    bool playOnEnable = false;

    void Play();
    void Stop() { playing_ = false; }
    bool IsPlaying() const;
    // Times Play was called, and the game time of the last one: the renderer starts a burst for each.
    int PlayCount() const { return playCount_; }
    double LastPlayTime() const { return lastPlayTime_; }

    void OnEnable() override;
    void OnDisable() override { Stop(); }

private:
    bool playing_ = false;
    int playCount_ = 0;
    double lastPlayTime_ = 0.0;
};

} // namespace platform
