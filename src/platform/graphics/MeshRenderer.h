#pragma once
// A mesh drawn with a material; the mesh is named by id ("cube", "donut", ...) from the mesh catalogue and
// built by the renderer.

#include "platform/graphics/Renderer.h"

#include <string>

namespace platform {

class MeshRenderer : public Renderer {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::string meshId, MaterialRef material = {})
        : Renderer(std::move(material)), mesh(std::move(meshId)) {}

    std::string mesh;
    // The mesh, one unit across, is stretched over its object's box collider (a floor as long as its level).
    bool fitToCollider = false;
};

} // namespace platform
