#pragma once
// The frame and physics clock of the running Runtime.

namespace platform {

struct Clock {
    double time = 0.0;               // seconds since start, at the current frame
    float frameDelta = 1.0f / 60.0f; // this frame's delta time
    float fixedDelta = 0.02f;        // the physics step
    double physicsTime = 0.0;        // time of the last physics step
    long long frame = 0;             // frames run so far, the current one included
    bool inPhysicsStep = false;

    static Clock* current;
};

class Time {
public:
    // The frame's delta time, or the physics step inside FixedUpdate and the contact pass.
    static float DeltaTime() {
        return Clock::current->inPhysicsStep ? Clock::current->fixedDelta : Clock::current->frameDelta;
    }
    static float FixedDeltaTime() { return Clock::current->fixedDelta; }
    static float Now() { return static_cast<float>(Clock::current->time); }
    static double NowPrecise() { return Clock::current->time; }
    static long long FrameCount() { return Clock::current->frame; }
};

} // namespace platform
