/*
 * Makes a GL context through EGL without any window, then a framebuffer with colour and
 * depth-stencil buffers that stays bound for drawing. The constructor checks the needed
 * extensions, tries desktop GL 3.3 core and falls back to ES 3.0. Release undoes it all in
 * reverse, for the destructor and for a constructor that fails late.
 */
#include "render/OffscreenContext.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <stdexcept>

namespace render {

namespace {

EGLContext MakeContext(EGLDisplay display, bool gles) {
    // The bound API decides which kind of context eglCreateContext makes, so it has to be set
    // first.
    if (!eglBindAPI(gles ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) return EGL_NO_CONTEXT;
    const EGLint desktop[] = {
        EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    const EGLint embedded[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    return eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, gles ? embedded : desktop);
}

} // namespace

OffscreenContext::OffscreenContext(int width, int height) {
    // Asked without a display, because this extension is what lets the display be made.
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
        throw std::runtime_error("EGL has no surfaceless platform");
    EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
        throw std::runtime_error("no EGL display");
    display_ = display;
    if (!epoxy_has_egl_extension(display, "EGL_KHR_surfaceless_context") ||
        !epoxy_has_egl_extension(display, "EGL_KHR_no_config_context")) {
        // A constructor that throws gets no destructor call, so each failure from here on shuts
        // the display down itself.
        eglTerminate(display);
        throw std::runtime_error("EGL cannot make a context without a surface");
    }
    EGLContext context = MakeContext(display, false);
    if (context == EGL_NO_CONTEXT) {
        gles_ = true;
        context = MakeContext(display, true);
    }
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        eglTerminate(display);
        throw std::runtime_error("no OpenGL 3.3 or ES 3.0 context");
    }
    context_ = context;
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // By now context_ is set, so Release can free the buffers, the context and the display.
        Release();
        throw std::runtime_error("offscreen framebuffer is incomplete");
    }
}

OffscreenContext::~OffscreenContext() {
    Release();
}

void OffscreenContext::Release() {
    // context_ marks whether there is anything to free, which makes a second call harmless.
    if (!context_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer_);
    const GLuint buffers[] = {color_, depth_};
    glDeleteRenderbuffers(2, buffers);
    // The GL objects are deleted above while the context is still current; after this line GL
    // calls have no context.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
    eglTerminate(display_);
    context_ = nullptr;
}

std::string OffscreenContext::RendererName() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString gives null when it fails, and a std::string must not be built from null.
    return name ? name : "";
}

} // namespace render
