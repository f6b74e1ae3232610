#include "render/RenderScaleController.h"

#include <algorithm>

namespace render {

double RenderScaleController::Add(double frameMs) {
    if (frameMs > kIgnoredMs) return Scale();
    recent_[static_cast<std::size_t>(next_)] = frameMs;
    next_ = (next_ + 1) % kWindow;
    count_ = std::min(count_ + 1, kWindow);
    ++sinceChange_;
    if (count_ < kSettle) return Scale();
    const double high = HighFrameMs();
    if (high > kBudgetMs && percent_ > kFloor) {
        // Dropping straight after a climb means the climb was one step too far: wait longer before the next.
        if (lastChange_ > 0 && sinceChange_ < kClimbAfter) climbAfter_ = std::min(climbAfter_ * 2, kClimbAfter * 16);
        Change(std::max(percent_ - kStepDown, kFloor));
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

double RenderScaleController::HighFrameMs() const {
    // The kept frames are the last count_ written before next_.
    std::array<double, kWindow> kept{};
    for (int k = 0; k < count_; ++k)
        kept[static_cast<std::size_t>(k)] = recent_[static_cast<std::size_t>((next_ - 1 - k + kWindow) % kWindow)];
    const auto at = kept.begin() + (count_ * 9) / 10;
    std::nth_element(kept.begin(), at, kept.begin() + count_);
    return *at;
}

void RenderScaleController::Change(int percent) {
    percent_ = percent;
    count_ = 0;
    sinceChange_ = 0;
}

} // namespace render
