#pragma once
// The meshes a scene may name by id, each built on the CPU when a renderer first needs it. The engine's
// primitives ("cube", "sphere", "cylinder", "cone", "plane", "capsule", "torus", "disc") are always there; a
// game adds its own, one id at a time or a family of ids sharing a prefix ("face_" + any name).

#include "platform/graphics/MeshData.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class MeshCatalogue {
public:
    using Shape = std::function<MeshData()>;
    using FamilyShape = std::function<MeshData(std::string_view name)>;

    // A later entry under the same id replaces the earlier one.
    static void Add(std::string id, Shape shape);
    static void AddFamily(std::string prefix, FamilyShape shape);

    // A coarser shape of an id, for a renderer to draw where the mesh covers only a few pixels.
    static void AddFar(std::string id, Shape shape);

    static bool Knows(std::string_view id);
    // Nothing for an id the catalogue does not know.
    static std::optional<MeshData> Build(std::string_view id);
    // The id's far shape; nothing where it has none.
    static std::optional<MeshData> BuildFar(std::string_view id);
    // Every id with a shape of its own (not the families).
    static std::vector<std::string> Ids();
};

} // namespace platform
