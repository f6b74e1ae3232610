#pragma once
// The low-poly meshes the scene names by id ("cube", "donut", "hand_left", ...). An id the library does not
// know draws a cube.

#include "render/MeshData.h"

#include <string>
#include <string_view>
#include <vector>

namespace render {

MeshData BuildMesh(std::string_view id);
bool IsKnownMesh(std::string_view id);
// Every id with a shape of its own (ids with a family prefix, such as "character_" or "face_", take any name).
std::vector<std::string> KnownMeshIds();

} // namespace render
