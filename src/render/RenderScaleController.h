#pragma once
// Picks the share of each axis the 3D scene is drawn at from how long recent frames took to finish on the GL:
// down in big steps as soon as frames run over the budget, back up in small ones only after a long stretch well
// under it, so a slow GPU keeps its frame rate and a fast one always draws at full size. A drop that does not make
// frames faster (where the stretch back to full size costs what the fewer pixels saved) is undone, and not tried
// again for a while.

#include <array>

namespace render {

class RenderScaleController {
public:
    static constexpr double kBudgetMs = 1000.0 / 60.0;
    static constexpr int kFull = 100; // scales are kept in hundredths, so steps add up exactly
    static constexpr int kFloor = 60;
    static constexpr int kStepDown = 10;
    static constexpr int kStepUp = 5;
    static constexpr int kWindow = 30;     // frames a decision looks at
    static constexpr int kSettle = 10;     // frames drawn at a new scale before it is judged
    static constexpr int kClimbAfter = 90; // frames at one scale before climbing
    // A climb must predict frames under this share of the budget, well clear of the step down's line.
    static constexpr double kClimbShare = 0.8;
    static constexpr double kIgnoredMs = 250.0; // a hitch (a load, a stall) says nothing about the GL's speed
    static constexpr int kWarmUp = 20;          // first frames, slow while the GL builds its shaders for each new state
    // A drop pays when the median frame after it is under this share of the one before.
    static constexpr double kPaidShare = 0.95;
    static constexpr int kHoldAfterUnpaid = 1800; // frames kept at the undone scale, doubled after each further one

    // Adds the time one frame took, from the start of its drawing until the GL finished it; returns the scale.
    double Add(double frameMs);
    double Scale() const { return percent_ / 100.0; }
    int Percent() const { return percent_; }

private:
    // The frame time `tenths` tenths of the way up the frames since the last change, up to kWindow (5: the median).
    double FrameMsAt(int tenths) const;
    double HighFrameMs() const { return FrameMsAt(9); }
    void Change(int percent);
    bool UndoUnpaidDrop();

    std::array<double, kWindow> recent_{};
    int warmUpLeft_ = kWarmUp;
    int count_ = 0; // frames since the last change, at most kWindow kept
    int next_ = 0;
    int sinceChange_ = 0;
    int climbAfter_ = kClimbAfter;
    int lastChange_ = 0;  // +1 after a climb, -1 after a drop
    int droppedFrom_ = 0; // the scale before a drop not yet judged (0: none)
    double medianBeforeDrop_ = 0.0;
    int keepAtLeast_ = kFloor;
    int holdLeft_ = 0;
    int hold_ = kHoldAfterUnpaid;
    int percent_ = kFull;
};

} // namespace render
