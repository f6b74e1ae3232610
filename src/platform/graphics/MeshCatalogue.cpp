/*
 * Keeps a table from mesh ids to the functions that build them, and runs the function on every
 * request; no built mesh is kept. All holds the one table, filled with the primitives on first
 * use, so ids can be added even during static initialisation. Build tries an exact id first and
 * then the families, while far shapes sit in a map of their own.
 */
#include "platform/graphics/MeshCatalogue.h"

#include <map>
#include <utility>

namespace platform {

namespace {

struct Entries {
    std::map<std::string, MeshCatalogue::Shape, std::less<>> shapes, far;
    // Searched in order, so where one prefix begins another, the family added first wins.
    std::vector<std::pair<std::string, MeshCatalogue::FamilyShape>> families;
};

MeshData Made(const std::function<void(MeshBuilder&)>& shape) {
    MeshData mesh;
    MeshBuilder builder(mesh);
    shape(builder);
    return mesh;
}

Entries WithPrimitives() {
    Entries e;
    e.shapes["cube"] = [] { return Made([](MeshBuilder& b) { b.Box({}, Vec3(1.0f)); }); };
    e.shapes["sphere"] = [] { return Made([](MeshBuilder& b) { b.Sphere({}, 0.5f, 8, 12); }); };
    e.shapes["cylinder"] = [] { return Made([](MeshBuilder& b) { b.Cylinder({}, 0.5f, 1.0f, 16); }); };
    // The base sits half a unit down, so the cone spans y from -0.5 to 0.5.
    e.shapes["cone"] = [] { return Made([](MeshBuilder& b) { b.Cone({0.0f, -0.5f, 0.0f}, 0.5f, 1.0f, 16); }); };
    e.shapes["capsule"] = [] { return Made([](MeshBuilder& b) { b.Capsule({}, 0.5f, 2.0f, 12); }); };
    e.shapes["torus"] = [] { return Made([](MeshBuilder& b) { b.Torus({}, 0.5f, 0.28f, 16, 8, 0.8f); }); };
    e.shapes["disc"] = [] { return Made([](MeshBuilder& b) { b.Disc({}, 1.0f, 16, false); }); };
    e.shapes["plane"] = [] {
        return Made([](MeshBuilder& b) {
            const auto v = [&](float x, float z) { return b.AddVertex({x, 0.0f, z}, {0.0f, 1.0f, 0.0f}); };
            b.AddQuad(v(-0.5f, -0.5f), v(0.5f, -0.5f), v(0.5f, 0.5f), v(-0.5f, 0.5f));
        });
    };
    return e;
}

Entries& All() {
    static Entries entries = WithPrimitives();
    return entries;
}

// The part after the prefix must not be empty: with "face_" registered, "face_happy" gives
// "happy", but "face_" alone matches nothing. The name is a view into the characters of id, and
// the returned pointer holds only until the next AddFamily.
const MeshCatalogue::FamilyShape* FamilyOf(std::string_view id, std::string_view& name) {
    for (const auto& [prefix, shape] : All().families)
        if (id.starts_with(prefix) && id.size() > prefix.size()) {
            name = id.substr(prefix.size());
            return &shape;
        }
    return nullptr;
}

} // namespace

void MeshCatalogue::Add(std::string id, Shape shape) {
    All().shapes.insert_or_assign(std::move(id), std::move(shape));
}

void MeshCatalogue::AddFamily(std::string prefix, FamilyShape shape) {
    for (auto& [known, existing] : All().families)
        if (known == prefix) {
            // Replacing in place keeps the prefix's position, and with it its rank in the search.
            existing = std::move(shape);
            return;
        }
    All().families.emplace_back(std::move(prefix), std::move(shape));
}

void MeshCatalogue::AddFar(std::string id, Shape shape) {
    All().far.insert_or_assign(std::move(id), std::move(shape));
}

// Does not fall back to the ordinary shape or to a family.
std::optional<MeshData> MeshCatalogue::BuildFar(std::string_view id) {
    if (auto it = All().far.find(id); it != All().far.end()) return it->second();
    return std::nullopt;
}

bool MeshCatalogue::Knows(std::string_view id) {
    std::string_view name;
    return All().shapes.contains(id) || FamilyOf(id, name);
}

std::optional<MeshData> MeshCatalogue::Build(std::string_view id) {
    if (auto it = All().shapes.find(id); it != All().shapes.end()) return it->second();
    std::string_view name;
    if (const FamilyShape* family = FamilyOf(id, name)) return (*family)(name);
    return std::nullopt;
}

std::vector<std::string> MeshCatalogue::Ids() {
    std::vector<std::string> ids;
    for (const auto& entry : All().shapes)
        ids.push_back(entry.first);
    return ids;
}

} // namespace platform
