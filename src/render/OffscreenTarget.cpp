/*
 * Redirects drawing into a framebuffer of its own between Begin and End, then copies the colour to
 * the framebuffer that was bound before. Begin remembers that framebuffer and remakes the buffers
 * through Make when size, samples or format change, so steady frames reuse them. End relies on
 * what Begin stored, so the two must be paired.
 */
#include "render/OffscreenTarget.h"

namespace render {

namespace {

// A blit out of a multisampled buffer keeps the format, so the target has the bound framebuffer's: with alpha or
// without (a window's back buffer often has none).
GLenum TargetFormat(GLint framebuffer) {
#ifdef __EMSCRIPTEN__
    const GLenum backBuffer = GL_BACK;
#else
    const GLenum backBuffer = GL_BACK_LEFT;
#endif
    // Stays 8, and so picks the format with alpha, if the query fails and writes nothing.
    GLint alpha = 8;
    // Framebuffer 0 has no colour attachments, so its back buffer is asked for by name.
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, framebuffer == 0 ? backBuffer : GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alpha);
    return alpha > 0 ? GL_RGBA8 : GL_RGB8;
}

} // namespace

// Makes GL calls, so the context must still be current here.
OffscreenTarget::~OffscreenTarget() {
    Release();
}

bool OffscreenTarget::Begin(int width, int height, int samples) {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target_);
    const GLenum format = TargetFormat(target_);
    if ((width != width_ || height != height_ || samples != samples_ || format != format_) &&
        !Make(width, height, samples, format)) {
        // Make has changed the binding by the time it fails.
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target_));
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return true;
}

void OffscreenTarget::End(int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target_));
    // Equal sizes copy pixel for pixel; others are smoothed, which GL allows for single-sampled
    // buffers but not for multisampled ones.
    const bool sameSize = width == width_ && height == height_;
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target_));
}

bool OffscreenTarget::Make(int width, int height, int samples, GLenum format) {
    // Also zeroes the stored size, so after a failure the next Begin tries again.
    Release();
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Release();
        return false;
    }
    width_ = width;
    height_ = height;
    samples_ = samples;
    format_ = format;
    return true;
}

void OffscreenTarget::Release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    const GLuint buffers[] = {color_, depth_};
    // GL ignores names that are 0, so this holds when nothing was made.
    glDeleteRenderbuffers(2, buffers);
    framebuffer_ = color_ = depth_ = 0;
    width_ = height_ = samples_ = 0;
    format_ = 0;
}

} // namespace render
