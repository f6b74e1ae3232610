#pragma once
// A multisampled colour and depth target for a frame, where the bound framebuffer has fewer samples than wanted
// (an offscreen framebuffer, or a window whose GL gave it none): the frame draws into it and is resolved into the
// bound framebuffer at its end.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h> // WebGL2
#else
#include <epoxy/gl.h>
#endif

namespace render {

class MultisampleTarget {
public:
    MultisampleTarget() = default;
    ~MultisampleTarget();
    MultisampleTarget(const MultisampleTarget&) = delete;
    MultisampleTarget& operator=(const MultisampleTarget&) = delete;

    // Binds a target of this size with `samples` (at most the GL's own limit) for drawing, unless the bound
    // framebuffer has that many already or `samples` is 1 or less; true when it did. A GL that cannot make the
    // target gets one error line and no more tries.
    bool Begin(int width, int height, int samples);
    // Resolves the frame into the framebuffer bound before Begin and binds that one again.
    void End();

private:
    bool Make(int width, int height, int samples, GLenum format);
    void Release();

    GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0;
    GLenum format_ = 0;
    GLint target_ = 0;
    bool failed_ = false;
};

} // namespace render
