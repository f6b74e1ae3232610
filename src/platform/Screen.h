#pragma once
// The size of the screen in pixels: set by the front end, 540 x 960 (portrait) headless.

namespace platform {

class Screen {
public:
    static int Width() { return width_; }
    static int Height() { return height_; }
    static void SetSize(int width, int height) {
        width_ = width;
        height_ = height;
    }

private:
    static inline int width_ = 540;
    static inline int height_ = 960;
};

} // namespace platform
