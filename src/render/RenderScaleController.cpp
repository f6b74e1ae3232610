#include "render/RenderScaleController.h"

#include <algorithm>
#include <utility>

namespace render {

double RenderScaleController::Add(double frameMs) {
    if (warmUpLeft_ > 0) {
        --warmUpLeft_;
        return Scale();
    }
    if (frameMs > kIgnoredMs) return Scale();
    recent_[static_cast<std::size_t>(next_)] = frameMs;
    next_ = (next_ + 1) % kWindow;
    count_ = std::min(count_ + 1, kWindow);
    ++sinceChange_;
    if (holdLeft_ > 0 && --holdLeft_ == 0) keepAtLeast_ = kFloor;
    if (count_ < kSettle) return Scale();
    if (UndoUnpaidDrop()) return Scale();
    const double high = HighFrameMs();
    if (high > kBudgetMs && percent_ > keepAtLeast_) {
        // Dropping straight after a climb means the climb was one step too far: wait longer before the next.
        if (lastChange_ > 0 && sinceChange_ < kClimbAfter) climbAfter_ = std::min(climbAfter_ * 2, kClimbAfter * 16);
        droppedFrom_ = percent_;
        medianBeforeDrop_ = FrameMsAt(5);
        Change(std::max(percent_ - kStepDown, keepAtLeast_));
        lastChange_ = -1;
    } else if (percent_ < kFull && sinceChange_ >= climbAfter_) {
        // Most of a frame's cost follows its pixels: the climb is predicted as growing with the area.
        const int up = std::min(percent_ + kStepUp, kFull);
        const double grown = static_cast<double>(up * up) / static_cast<double>(percent_ * percent_);
        if (high * grown < kBudgetMs * kClimbShare) {
            Change(up);
            lastChange_ = 1;
        }
    }
    return Scale();
}

bool RenderScaleController::UndoUnpaidDrop() {
    const int from = std::exchange(droppedFrom_, 0);
    if (from == 0 || FrameMsAt(5) < medianBeforeDrop_ * kPaidShare) return false;
    Change(from);
    keepAtLeast_ = from;
    holdLeft_ = hold_;
    hold_ = std::min(hold_ * 2, kHoldAfterUnpaid * 16);
    lastChange_ = 0;
    return true;
}

double RenderScaleController::FrameMsAt(int tenths) const {
    // The kept frames are the last count_ written before next_.
    std::array<double, kWindow> kept{};
    for (int k = 0; k < count_; ++k)
        kept[static_cast<std::size_t>(k)] = recent_[static_cast<std::size_t>((next_ - 1 - k + kWindow) % kWindow)];
    const auto at = kept.begin() + (count_ * tenths) / 10;
    std::nth_element(kept.begin(), at, kept.begin() + count_);
    return *at;
}

void RenderScaleController::Change(int percent) {
    percent_ = percent;
    count_ = 0;
    sinceChange_ = 0;
}

} // namespace render
