#pragma once
// The size of the screen in pixels: set by the front end, 540 x 960 (portrait) headless. Every new Runtime
// starts at the headless size; a front end sets its own once the Runtime is made.

#include "platform/StaticReset.h"

namespace platform {

class Screen {
public:
    static constexpr int kHeadlessWidth = 540;
    static constexpr int kHeadlessHeight = 960;

    static int Width() { return width_; }
    static int Height() { return height_; }
    static void SetSize(int width, int height) {
        width_ = width;
        height_ = height;
    }

private:
    static inline int width_ = kHeadlessWidth;
    static inline int height_ = kHeadlessHeight;
    static inline const StaticReset reset_{[] { SetSize(kHeadlessWidth, kHeadlessHeight); }};
};

} // namespace platform
