#pragma once
// An engine facility that takes part in the frame: physics contacts, input, tweens, audio, rendering.
// Each hook runs at its place in the frame order of the Runtime.

namespace platform {

class RuntimeSystem {
public:
    virtual ~RuntimeSystem() = default;

    virtual void AfterFixedUpdate() {} // 1. in each physics step, after every FixedUpdate
    virtual void ReadInput() {}        // 2.
    virtual void RunServices() {}      // 4. before timed sequences: simulated services deliver notifications
    virtual void AdvanceTweens() {}    // 5.
    virtual void Render() {}           // 7. front ends only
    virtual void EndFrame() {}         // after destruction: per-frame bookkeeping
};

} // namespace platform
