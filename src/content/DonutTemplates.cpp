/*
 * Builds one reusable template for each row of a shape table, in row order, so a shape number
 * indexes both. Each template owns a recipe that gives a piece its dough mesh, trigger, body and
 * decorations, and stores references to those parts in the piece's SnakeBody. Gates find
 * decorations by child index, so the order of the creating calls must not change.
 */
#include "content/DonutTemplates.h"

#include "content/SceneKit.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/ParticleEffect.h"
#include "run/SnakeBody.h"

#include <array>
#include <string>

using namespace platform;

namespace {

struct ShapeLook {
    const char* name;
    const char* mesh;
};

// The row is the shape number, and the name also picks the glaze colour. Four rows share the plain
// donut mesh and differ in their glaze material.
constexpr std::array<ShapeLook, kShapeCount> kShapes{{
    {"Dounut_Star", "donut_star"},
    {"Dounut_Heart", "donut_heart"},
    {"Dounut_Octa", "donut_octa"},
    {"Dough", "donut"},
    {"Dounut_Square", "donut_square"},
    {"Dounut", "donut"},
    {"Dounut_Glazed", "donut"},
    {"Dounut_Unicorn", "donut"},
}};

GameObject& Decoration(GameObject& piece, const char* name, const char* mesh, MaterialRef material, float height) {
    return kit::Inactive(kit::MeshChild(piece, name, mesh, std::move(material), {0.0f, height, 0.0f}));
}

// What a shape's copies share, worked out once per template instead of once per copy.
struct ShapeParts {
    ShapeLook look;
    std::string glazeMesh;
    MaterialRef glaze;
};

void BuildPiece(GameObject& piece, const ShapeParts& shape, const SceneMaterials& m) {
    const ShapeLook& look = shape.look;
    piece.transform().SetLocalScale(Vec3{1.0f});
    piece.AddComponent<MeshRenderer>(look.mesh, m.dough.at(0));
    auto& body = piece.AddComponent<SnakeBody>();
    kit::Trigger(piece, {0.0f, 0.0f, 0.0f}, {1.6f, 0.5f, 1.6f});
    kit::KinematicBody(piece);

    body.m_frame = kit::MeshChild(piece, "Frame", shape.glazeMesh, shape.glaze, {0.0f, 0.12f, 0.0f});
    body.donutPlate = Decoration(piece, "Plate", "plate", m.floor, -0.25f);
    body.m_cream = Decoration(piece, "Cream", "cream", m.donut.at(7), 0.25f);

    // Juice stays active as child 3, since it holds the splash effect; its two meshes start
    // hidden.
    GameObject& juice = kit::Child(piece, "Juice");
    body.juiceParticle = juice.AddComponent<ParticleEffect>();
    GameObject& bottom = Decoration(juice, "BottomJuice", "juice_bottom", m.donut.at(0), -0.1f);
    GameObject& top = Decoration(juice, "TopJuice", "juice_top", m.donut.at(0), 0.2f);
    body.m_bottom_juice = bottom;
    body.m_top_juice = top;
    body.m_bottom_mesh = bottom.GetComponent<MeshRenderer>();
    body.m_top_mesh = top.GetComponent<MeshRenderer>();
    // The looping drip sits on the top juice, so it starts inactive along with that object.
    auto& dripping = top.AddComponent<ParticleEffect>();
    dripping.loop = true;
    body.drippingParticle = dripping;

    // The toppings continue at child 4; a new child inserted before them would shift the later
    // indices.
    body.m_cream2 = Decoration(piece, "Cream2", "cream", m.donut.at(6), 0.25f);
    body.m_cream3 = Decoration(piece, "Cream3", "cream", m.donut.at(5), 0.25f);
    body.m_bunties = Decoration(piece, "Bunties", "topping_bunties", m.donut.at(4), 0.3f);
    body.m_chocobar = Decoration(piece, "Nuts", "topping_nuts", m.dough.at(1), 0.3f);
    body.m_strawberry = Decoration(piece, "Strawberry", "topping_strawberry", m.donut.at(0), 0.3f);
    body.m_sprinkles = Decoration(piece, "Sprinkles", "topping_sprinkles", m.donut.at(2), 0.3f);
    body.m_cherry = Decoration(piece, "Cherry", "topping_cherry", m.obstacle, 0.35f);
    body.m_banana = Decoration(piece, "Kiwi", "topping_kiwi", m.donut.at(3), 0.3f);
    body.m_pine = Decoration(piece, "Pine", "topping_pine", m.donut.at(6), 0.3f);
}

} // namespace

std::vector<TemplateRef> MakeShapeTemplates(const SceneMaterials& materials) {
    std::vector<TemplateRef> templates;
    for (const ShapeLook& look : kShapes) {
        // For example, Dounut_Star asks the palette for Dounut_Star_Glaze and uses the mesh
        // donut_star_glaze, which has to be registered under that id.
        const std::string glaze = std::string(look.name) + "_Glaze";
        ShapeParts shape{look, std::string(look.mesh) + "_glaze", MakeMaterial(glaze, materials.palette.Colour(glaze))};
        // Both captures are copies, because the template builds pieces when this loop's locals and
        // the caller's materials may be gone.
        templates.push_back(MakeTemplate(look.name, [shape = std::move(shape), materials](GameObject& piece) {
            BuildPiece(piece, shape, materials);
        }));
    }
    return templates;
}
