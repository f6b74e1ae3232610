#pragma once
// A ribbon left behind the object as it moves: each point fades after `time` seconds.

#include "platform/graphics/Renderer.h"

namespace platform {

class TrailRenderer : public Renderer {
public:
    TrailRenderer() = default;
    explicit TrailRenderer(MaterialRef material, float fadeSeconds = 0.5f)
        : Renderer(std::move(material)), time(fadeSeconds) {}

    float time = 0.5f;
    float width = 0.2f;
};

} // namespace platform
