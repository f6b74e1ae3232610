#pragma once
// A colour and depth framebuffer of the renderer's own that a frame (or its 3D part) draws into, then copies into
// the framebuffer that was bound before: the multisampled target and the scaled-down 3D target share it.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h> // WebGL2
#else
#include <epoxy/gl.h>
#endif

namespace render {

class OffscreenTarget {
public:
    OffscreenTarget() = default;
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    // Binds a target of this size and samples (0: one a pixel) for drawing, in the bound framebuffer's colour
    // format, remembering that framebuffer; false (and that one still bound) when the GL cannot make it.
    bool Begin(int width, int height, int samples);
    // Copies the target over the whole of the remembered framebuffer, `width` by `height` (filtered where the
    // sizes differ) and binds that one again.
    void End(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    bool Make(int width, int height, int samples, GLenum format);
    void Release();

    GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0;
    GLenum format_ = 0;
    GLint target_ = 0;
};

} // namespace render
