#pragma once
// What a surface looks like: a name and a colour (RGBA). Renderers share materials by reference, so setting a
// renderer's material to one of a list makes it show that entry, and a change to the entry shows everywhere.

#include "platform/Math.h"

#include <memory>
#include <string>

namespace platform {

class Material {
public:
    Material() = default;
    explicit Material(std::string materialName, Vec4 rgba = {1.0f, 1.0f, 1.0f, 1.0f})
        : name(std::move(materialName)), color(rgba) {}

    std::string name;
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
};

using MaterialRef = std::shared_ptr<Material>;

inline MaterialRef MakeMaterial(std::string name, Vec4 color = {1.0f, 1.0f, 1.0f, 1.0f}) {
    return std::make_shared<Material>(std::move(name), color);
}

} // namespace platform
