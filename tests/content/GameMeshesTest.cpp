/*
 * Builds meshes through the catalogue and checks their geometry by calculation instead of by
 * picture. The general test walks a list of ids and puts each mesh through the same chain: index
 * range, unit normals, then, for solids, closed edges and a positive volume. The edge check rests
 * on welded corners, since vertices split for hard edges would otherwise look like holes. Later
 * tests cover triangle budgets, unknown ids, mirrored hands and the blending of the mouth shapes.
 */
#include "content/GameMeshes.h"
#include "platform/graphics/MeshCatalogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <tuple>

using namespace platform;

namespace {

// Vertices at the same place are one corner (hard edges duplicate them with other normals).
std::vector<int> WeldedCorners(const MeshData& mesh) {
    // Positions are rounded to a grid of 1e-4 units, so 0.5 and 0.50001 both become 5000 and weld
    // into one corner.
    std::map<std::tuple<long, long, long>, int> ids;
    std::vector<int> corner;
    for (const Vertex& v : mesh.vertices) {
        const auto key = std::tuple{std::lround(v.position.x * 1e4), std::lround(v.position.y * 1e4),
                                    std::lround(v.position.z * 1e4)};
        // emplace leaves an existing key alone and returns its entry, so a repeated position gets
        // its first id back; the result runs parallel to the vertices.
        corner.push_back(ids.emplace(key, static_cast<int>(ids.size())).first->second);
    }
    return corner;
}

// Every edge is met once in each direction: no holes, and all faces turned the same way.
bool ClosedAndConsistent(const MeshData& mesh) {
    const std::vector<int> corner = WeldedCorners(mesh);
    std::map<std::pair<int, int>, int> edges;
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            const int a = corner[mesh.indices[t + k]];
            const int b = corner[mesh.indices[t + (k + 1) % 3]];
            // A triangle side whose ends weld together has no length, as where a ring shrinks to a
            // point, and is not counted as an edge.
            if (a != b) ++edges[{a, b}];
        }
    for (const auto& [edge, count] : edges) {
        const auto back = edges.find({edge.second, edge.first});
        // A count of 2 means two faces run along the edge in the same direction, so one is flipped
        // or surplus; a missing reverse edge is a hole.
        if (count != 1 || back == edges.end() || back->second != 1) return false;
    }
    return true;
}

// Adds up the signed tetrahedra between the origin and each triangle. For a closed mesh the sum is
// its volume wherever the origin lies, positive when faces wind counter-clockwise seen from
// outside.
float SignedVolume(const MeshData& mesh) {
    float volume = 0.0f;
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const Vec3& a = mesh.vertices[mesh.indices[t]].position;
        const Vec3& b = mesh.vertices[mesh.indices[t + 1]].position;
        const Vec3& c = mesh.vertices[mesh.indices[t + 2]].position;
        volume += glm::dot(a, glm::cross(b, c)) / 6.0f;
    }
    return volume;
}

// Surfaces with a border by design; they skip the closed-edge and volume checks but still pass the
// others.
const std::set<std::string> kOpenMeshes{"plane", "disc", "shadow", "flash", "face_Squid"};

MeshData BuildMesh(std::string_view id) {
    RegisterGameMeshes();
    return MeshCatalogue::Build(id).value();
}

std::vector<std::string> AllIds() {
    RegisterGameMeshes();
    std::vector<std::string> ids = MeshCatalogue::Ids();
    ids.insert(ids.end(), {"face_Squid", "character_Squid", "character_Poppy"});
    return ids;
}

} // namespace

TEST(GameMeshes, EveryMeshIsWellFormedAndSolidMeshesAreClosedFacingOut) {
    for (const std::string& id : AllIds()) {
        SCOPED_TRACE(id);
        const MeshData mesh = BuildMesh(id);
        ASSERT_GT(mesh.TriangleCount(), 0);
        EXPECT_LE(mesh.TriangleCount(), 1200) << "keep meshes low-poly";
        // This must stop the test on failure, because the volume and edge helpers index the
        // vertices without a bounds check.
        for (std::uint32_t index : mesh.indices)
            ASSERT_LT(index, mesh.vertices.size());
        for (const Vertex& v : mesh.vertices)
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
        if (kOpenMeshes.contains(id)) continue;
        EXPECT_TRUE(ClosedAndConsistent(mesh));
        // A solid turned wholly inside out still passes the edge check; only the sign of its
        // volume shows it.
        EXPECT_GT(SignedVolume(mesh), 0.0f) << "faces wind outward";
    }
}

TEST(GameMeshes, DonutsAndSidePropsStayWithinTheirBudgetsAndUnknownIdsAreNotMeshes) {
    EXPECT_LE(BuildMesh("torus").TriangleCount(), 256);
    EXPECT_LE(BuildMesh("donut").TriangleCount(), 256);
    for (const char* id : {"star", "heart", "octa", "donut_star_glaze"})
        EXPECT_LE(BuildMesh(id).TriangleCount(), 256);
    // Scenery lines every level: a few hundred triangles a prop at most.
    for (const char* id : {"prop_lollipop", "prop_bush", "prop_fence"})
        EXPECT_LE(BuildMesh(id).TriangleCount(), 300) << id;
    EXPECT_FALSE(MeshCatalogue::Knows("no_such_mesh"));
    EXPECT_FALSE(MeshCatalogue::Build("no_such_mesh"));
    EXPECT_FALSE(MeshCatalogue::Knows("face_")) << "a family needs a name after its prefix";
    EXPECT_NEAR(SignedVolume(BuildMesh("cube")), 1.0f, 1e-4f);
}

// Mirroring negates the volume unless the winding is reversed too, so equal positive volumes show
// that both hands face outward.
TEST(GameMeshes, MirroredHandsKeepTheirFacesOutward) {
    const MeshData left = BuildMesh("hand_left");
    const MeshData right = BuildMesh("hand_right");
    EXPECT_NEAR(SignedVolume(left), SignedVolume(right), 1e-3f);
    EXPECT_GT(SignedVolume(left), 0.0f);
}

TEST(GameMeshes, MouthBlendShapesMoveFromTheBaseToEachTarget) {
    const MeshData face = BuildMesh("face_Poppy");
    ASSERT_EQ(face.shapeDeltas.size(), 3u);
    const auto height = [](const std::vector<Vec3>& points) {
        float low = 1e9f, high = -1e9f;
        for (std::size_t i = 0; i < 17; ++i) { // the mouth's centre and rim come first
            low = std::min(low, points[i].y);
            high = std::max(high, points[i].y);
        }
        return high - low;
    };
    const float closed = height(BlendedPositions(face, {}));
    const float half = height(BlendedPositions(face, {50.0f}));
    const float open = height(BlendedPositions(face, {100.0f}));
    EXPECT_LT(closed, 0.15f);
    EXPECT_GT(open, 0.8f);
    // Blending is linear: weight 50 must give the midpoint of the closed and open heights.
    EXPECT_NEAR(half, (closed + open) * 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(height(BlendedPositions(face, {250.0f})), open) << "weights are kept within 0..100";
    // The eyes never move.
    const std::vector<Vec3> blended = BlendedPositions(face, {100.0f, 100.0f, 100.0f});
    // Compared exactly, with all three shapes at full weight, so no target may shift the last
    // vertex even slightly.
    EXPECT_EQ(blended.back(), face.vertices.back().position);
}
