#pragma once
// A multisampled colour and depth target for a frame, where the bound framebuffer has fewer samples than wanted
// (an offscreen framebuffer, or a window whose GL gave it none): the frame draws into it and is resolved into the
// bound framebuffer at its end.

#include "render/OffscreenTarget.h"

namespace render {

class MultisampleTarget {
public:
    // Binds a target of this size with `samples` (at most the GL's own limit) for drawing, unless the bound
    // framebuffer has that many already or `samples` is 1 or less; true when it did. A GL that cannot make the
    // target gets one error line and no more tries.
    bool Begin(int width, int height, int samples);
    // Resolves the frame into the framebuffer bound before Begin and binds that one again.
    void End();

private:
    OffscreenTarget target_;
    bool failed_ = false;
};

} // namespace render
