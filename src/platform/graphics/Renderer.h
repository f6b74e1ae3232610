#pragma once
// Base of the components the renderer draws: a shared material (null: the renderer's default look). The
// component's enabled flag is whether it is drawn.

#include "platform/Component.h"
#include "platform/graphics/Material.h"

namespace platform {

class Renderer : public Component {
public:
    const MaterialRef& GetMaterial() const { return material_; }
    void SetMaterial(MaterialRef material) { material_ = std::move(material); }

protected:
    Renderer() = default;
    explicit Renderer(MaterialRef material) : material_(std::move(material)) {}

private:
    MaterialRef material_;
};

} // namespace platform
