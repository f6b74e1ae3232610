/*
 * Decides whether a frame needs a multisampled target, and leaves the buffers and the resolve to
 * OffscreenTarget.
 */
#include "render/MultisampleTarget.h"

#include "platform/Log.h"

#include <algorithm>

namespace render {

bool MultisampleTarget::Begin(int width, int height, int samples) {
    if (samples <= 1 || failed_ || width <= 0 || height <= 0) return false;
    GLint bound = 0;
    glGetIntegerv(GL_SAMPLES, &bound);
    if (bound >= samples) return false;
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    samples = std::min(samples, static_cast<int>(most));
    // The cap may remove the gain: with 4 samples bound and a limit of 4, a wish for 8 becomes 4.
    if (samples <= std::max(bound, 1)) return false;
    if (target_.Begin(width, height, samples)) return true;
    platform::Log::Error("no {}x multisampled target of {}x{}: frames draw without multisampling", samples, width,
                         height);
    failed_ = true;
    return false;
}

void MultisampleTarget::End() {
    // Passes the target's own size, since GL resolves multisampled buffers without scaling.
    target_.End(target_.Width(), target_.Height());
}

} // namespace render
