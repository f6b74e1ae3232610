#pragma once
// A GL context with no window (EGL on a surfaceless display) and a framebuffer of its own bound for drawing:
// for tests, benchmarks and screenshots where no display exists.

#include <string>

namespace render {

class OffscreenContext {
public:
    // Throws std::runtime_error saying why when no context can be made.
    OffscreenContext(int width, int height);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    bool IsGles() const { return gles_; }
    std::string RendererName() const;

private:
    void Release();

    void* display_ = nullptr;
    void* context_ = nullptr;
    unsigned framebuffer_ = 0, color_ = 0, depth_ = 0;
    bool gles_ = false;
};

} // namespace render
