/*
 * Builds the scene branch that a LevelGenerator picks its pieces from. BuildLevelGeneratorArea
 * makes the root and its component, then the helpers hang holders, pieces and markers under that
 * root and append what the generator needs to its lists. Position is meaning here: the child
 * number inside a slot and the place in a list are what a level record names, so the order of the
 * calls and of the tables is part of the data format. Floors and machine pieces are built at once
 * and left switched off, while obstacles and gates become templates built later from a shared copy
 * of the context.
 */
#include "content/LevelGeneratorArea.h"

#include "content/FinishAreas.h"
#include "content/SceneKit.h"
#include "content/UiKit.h"
#include "platform/Operations.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "run/GameManager.h"
#include "run/LevelGenerator.h"
#include "run/Tags.h"

#include <array>
#include <memory>
#include <string>

using namespace platform;

namespace {

// Centred on x 0, so the floor reaches from x -6 to 6.
constexpr float kTrackWidth = 12.0f;
constexpr int kPiecesPerMachine = 4;
// Markers divides and takes remainders by a literal 3, so this array's size and those divisors go
// together.
constexpr std::array<float, 3> kColumns{-3.0f, 0.0f, 3.0f};
// 28 rows of three columns give 84 spawn markers, the last row at z 20 + 27 * 10 = 290, still
// inside the 300 that five slots cover.
constexpr int kSpawnRows = 28;
// 57 rows of three give 171 markers, the last row at z 15 + 56 * 5 = 295.
constexpr int kBodyRows = 57;
constexpr float kLooseDonutHeight = 0.4f;
// Built facing the track from its left; the builder turns a piece round on the right.
constexpr float kMachineSide = -1.0f;

// The templates outlive the scene's building, so they keep their own copies of what they are made of.
struct TemplateKit {
    SceneMaterials materials;
    SceneAnimations animations;
    std::vector<TemplateRef> shapes;
    int shape;
};

// A template whose copy holds one track item, built at the copy's origin.
TemplateRef ItemTemplate(std::string name, LayoutItem item, std::shared_ptr<const TemplateKit> kit) {
    // The item is captured by value and the kit by shared pointer, so many templates use one kit
    // and it lives until the last of them is gone.
    return MakeTemplate(std::move(name), [item, kit = std::move(kit)](GameObject& root) {
        const TrackContext context{kit->materials, kit->animations, kit->shapes, kit->shape};
        BuildTrackItem(root, item, context);
    });
}

LayoutItem Item(ItemType type, float x = 0.0f, float z = 0.0f) {
    LayoutItem item;
    item.type = type;
    item.x = x;
    item.z = z;
    return item;
}

// `other` is written to three index fields because the gate type decides which one counts: 1 means
// cream 1 for a cream gate and shape 1 for a shape gate. Left out, it puts 0 over LayoutItem's
// default of 1 for creamIndex and shapeIndex, so a cream gate has to pass its number.
LayoutItem GateItem(GateType gate, int childIndex = 0, int other = 0, std::string tag = "Gate") {
    LayoutItem item = Item(ItemType::Gate);
    item.gate = gate;
    item.childIndex = childIndex;
    item.materialIndex = other;
    item.creamIndex = other;
    item.shapeIndex = other;
    item.tag = std::move(tag);
    return item;
}

// A floor mesh spanning `length` from `start` along z; its box only sizes it and never takes part in contacts.
void Slab(GameObject& parent, std::string name, float start, float length, const MaterialRef& material) {
    GameObject& slab = kit::MeshChild(parent, std::move(name), "floor", material);
    // The centre at y -0.5 with height 1 puts the top at y 0. Along z, start 60 and length 60 give
    // a centre of 90 and a span from 60 to 120.
    slab.AddComponent<BoxCollider>(Vec3{0.0f, -0.5f, start + length * 0.5f}, Vec3{kTrackWidth, 1.0f, length})
        .SetEnabled(false);
}

// A variant starts switched off, before anything is put in it; the builder switches on the ones a record picks.
GameObject& Variant(GameObject& slot, std::string name, const MaterialRef& floor) {
    GameObject& variant = kit::Inactive(kit::Child(slot, std::move(name)));
    // An ending passes no material, because its visible floor starts at the slot's far end rather
    // than at 0.
    if (floor) Slab(variant, "Slab", 0.0f, kTrackSectionLength, floor);
    return variant;
}

// Segment variants of one slot, children 0 to 7.
void Segments(GameObject& slot, const TrackContext& c) {
    // The order of creation below gives the child numbers. A variant put in between would shift
    // those after it, the endings included, and change what existing records mean.
    const SceneMaterials& m = c.materials;
    Variant(slot, "Plain", m.floor);

    GameObject& cashLine = Variant(slot, "CashLine", m.floor);
    // Six pieces at 5, 15, ..., 55. The first of the next slot lies at 65, so the spacing of 10
    // holds across the seam.
    for (float z = 5.0f; z < kTrackSectionLength; z += 10.0f)
        BuildTrackItem(cashLine, Item(ItemType::Cash, 0.0f, z), c);

    GameObject& rails = Variant(slot, "Rails", m.floor);
    // Centred 6.2 out and 0.3 wide, each rail begins at 6.05, just beyond the floor's edge at 6.
    for (const float side : {-1.0f, 1.0f})
        kit::MeshChild(rails, "Rail", "cube", m.stand, {side * 6.2f, 0.3f, kTrackSectionLength * 0.5f},
                       {0.3f, 0.6f, kTrackSectionLength});

    GameObject& drop = Variant(slot, "Drop", m.floor);
    // The item's z is the near end of the drop, so with length 10 it covers local z 25 to 35.
    LayoutItem ramp = Item(ItemType::Drop, 0.0f, 25.0f);
    ramp.length = 10.0f;
    BuildTrackItem(drop, ramp, c);

    GameObject& boards = Variant(slot, "AdBoards", m.floor);
    for (const float x : {-7.5f, 7.5f})
        BuildTrackItem(boards, Item(ItemType::AdBoard, x, kTrackSectionLength * 0.5f), c);

    GameObject& cashSides = Variant(slot, "CashSides", m.floor);
    for (const float z : {10.0f, 30.0f, 50.0f})
        for (const float x : {-3.0f, 3.0f})
            BuildTrackItem(cashSides, Item(ItemType::Cash, x, z), c);

    // These two differ from Plain only in the slab's material.
    Variant(slot, "Boards", m.board);
    Variant(slot, "Dark", m.drop);
}

// Children 8 to 10: the track's end after slot `index`, whose "Floor" reaches from z 0 to the finish area's end.
void Endings(GameObject& slot, int index, const TrackContext& c) {
    // For slot 1 the slot starts at 60 and the track ends at 120 plus the finish area's length.
    const float slotStart = kTrackSectionLength * static_cast<float>(index);
    const float trackEnd = slotStart + kTrackSectionLength + kFinishAreaLength;
    struct Ending {
        const char* name;
        EndingType type;
        std::string_view character;
    };
    for (const Ending& ending :
         {Ending{"CakeEnding", EndingType::Cake, {}}, Ending{"SquidEnding", EndingType::Character, Name::Squid},
          Ending{"PoppyEnding", EndingType::Character, Name::Poppy}}) {
        GameObject& end = Variant(slot, ending.name, nullptr);
        // The collider sits in the slot's space, hence the subtraction of slotStart. For slot 1
        // its local centre is half the finish length, which is 60 plus that in the area's space,
        // and its length of 120 plus the finish brings it back to exactly z 0.
        GameObject& floor = kit::Child(end, std::string(Name::Floor));
        floor
            .AddComponent<BoxCollider>(Vec3{0.0f, -0.5f, trackEnd * 0.5f - slotStart},
                                       Vec3{kTrackWidth, 1.0f, trackEnd})
            .SetEnabled(false);
        // Starts where the slot's own segment ends, so a segment and an ending can be shown in the
        // same slot without overlapping slabs.
        Slab(end, "FinishSlab", kTrackSectionLength, kFinishAreaLength, c.materials.floor);
        LevelLayout layout;
        layout.name = ending.name;
        // Measured from the slot's start and not from the track's, because the finish area is
        // built under `end`. Stands and hint keep the layout's defaults.
        layout.length = kTrackSectionLength + kFinishAreaLength;
        layout.ending = ending.type;
        layout.character = std::string(ending.character);
        BuildFinishArea(end, layout, c.materials, c.animations);
    }
}

void FloorSlots(GameObject& area, LevelGenerator& generator, const TrackContext& c) {
    GameObject& floors = kit::Child(area, "Floors");
    for (int i = 0; i < kFloorSlots; ++i) {
        GameObject& slot = kit::Child(floors, "FloorSlot" + std::to_string(i),
                                      {0.0f, 0.0f, kTrackSectionLength * static_cast<float>(i)});
        // Segments has to run before Endings: it fills children 0 to 7, which makes the endings 8
        // to 10.
        Segments(slot, c);
        Endings(slot, i, c);
        generator.Floor.emplace_back(slot);
    }
}

// Each piece is a holder of its item, so the item keeps its height above the marker it is put on.
void Machines(GameObject& area, LevelGenerator& generator, const TrackContext& c) {
    // The place in this table is the machine number a record uses; the names only label the
    // pieces.
    constexpr std::array<std::pair<const char*, ItemType>, 6> kKinds{{{"SalePoint", ItemType::Sell},
                                                                      {"Shop", ItemType::Shop},
                                                                      {"Thief", ItemType::Thief},
                                                                      {"Customer", ItemType::Customer},
                                                                      {"Unicorn", ItemType::Unicorn},
                                                                      {"Magnet", ItemType::Magnet}}};
    GameObject& machines = kit::Child(area, "Machines");
    for (std::size_t k = 0; k < kKinds.size(); ++k) {
        GameObject& holder = kit::Child(machines, "MachineKind" + std::to_string(k));
        for (int i = 0; i < kPiecesPerMachine; ++i) {
            GameObject& piece = kit::Inactive(kit::Child(holder, std::string(kKinds[k].first) + std::to_string(i)));
            // Built at x -1 so that the piece takes the facing for the left side, then moved to x
            // 0 of its holder. Only its height is kept, since the marker supplies the place on the
            // track.
            Transform& item = BuildTrackItem(piece, Item(kKinds[k].second, kMachineSide), c).transform();
            item.SetLocalPosition({0.0f, item.LocalPosition().y, 0.0f});
        }
        generator.Machine.emplace_back(holder);
    }
}

void Templates(LevelGenerator& generator, const TrackContext& c) {
    auto kit = std::make_shared<const TemplateKit>(TemplateKit{c.materials, c.animations, c.shapes, c.shape});
    LayoutItem crusher = Item(ItemType::Obstacle);
    crusher.cube = true;
    generator.ObstacleTemplate = {ItemTemplate("ObstacleWall", Item(ItemType::Obstacle), kit),
                                  ItemTemplate("ObstacleCrusher", crusher, kit)};
    // The first six hold one gate of each type, and the rest are further settings of those types.
    // GateJuice is layer 3 with material 0, GateJuiceTop layer 5 with material 3. The star and
    // heart gates carry tags of their own instead of the plain "Gate".
    const std::pair<const char*, LayoutItem> gates[] = {
        {"GateJuice", GateItem(GateType::Juice, 3, 0)},
        {"GateCream", GateItem(GateType::Cream, 0, 1)},
        {"GateCherry", GateItem(GateType::Toppings, 5)},
        {"GatePlate", GateItem(GateType::Plate)},
        {"GateFry", GateItem(GateType::Fry)},
        {"GateStar", GateItem(GateType::Shape, 0, 0, std::string(Tag::GateStar))},
        {"GateJuiceTop", GateItem(GateType::Juice, 5, 3)},
        {"GateSprinkles", GateItem(GateType::Toppings, 4)},
        {"GateStrawberry", GateItem(GateType::Toppings, 3)},
        {"GateHeart", GateItem(GateType::Shape, 0, 1, std::string(Tag::GateHeart))},
        {"GateCreamSecond", GateItem(GateType::Cream, 0, 2)},
        {"GateKiwi", GateItem(GateType::Toppings, 6)},
    };
    for (const auto& [name, item] : gates)
        generator.Gate.push_back(ItemTemplate(name, item, kit));
    generator.BodyTemplate = c.shapes;
}

void Markers(GameObject& area) {
    GameObject& markers = kit::Child(area, "Markers");
    const auto grid = [&markers](std::string_view tag, const char* name, int rows, float firstZ, float rowStep,
                                 float y) {
        // Columns run fastest. Spawn 7 is row 2, column 1, so it stands at x 0 and z 20 + 2 * 10 =
        // 40.
        for (int i = 0; i < rows * static_cast<int>(kColumns.size()); ++i) {
            const float z = firstZ + rowStep * static_cast<float>(i / 3);
            kit::Child(markers, name + std::to_string(i), {kColumns[static_cast<std::size_t>(i % 3)], y, z})
                .SetTag(tag);
        }
    };
    grid(Tag::Spawn, "Spawn", kSpawnRows, 20.0f, 10.0f, 0.0f);
    grid(Tag::BodyPoints, "BodyPoint", kBodyRows, 15.0f, 5.0f, kLooseDonutHeight);
    // One point per spawn row, at the same z values as the Spawn grid.
    for (int i = 0; i < kSpawnRows; ++i)
        kit::Child(markers, "ObstaclePoint" + std::to_string(i), {0.0f, 0.0f, 20.0f + 10.0f * static_cast<float>(i)})
            .SetTag(Tag::ObstaclePoints);
}

// Under the daily-reward button in the left column, so it shows and hides with the level menu's other buttons.
void GeneratedButton(GameManager& manager, LevelGenerator& generator) {
    constexpr float kBelow = 210.0f; // the column's spacing
    // The daily-reward button is dereferenced as the parent, so the manager must have it before
    // this area is built.
    generator.ui_generatedButton =
        uikit::IconButton(*manager.button_dailyReward, "GeneratedButton", "\uf021", "Generated", {0.0f, -kBelow},
                          Operations::Bind(generator.gameObject(), "LevelGenerator.PlayGenerated"));
}

} // namespace

GameObject& BuildLevelGeneratorArea(GameManager& manager, const TrackContext& context) {
    GameObject& area = GameObject::Create("LevelGenerator");
    // Added first, because the helpers below fill its lists.
    auto& generator = area.AddComponent<LevelGenerator>();
    FloorSlots(area, generator, context);
    Machines(area, generator, context);
    generator.Obstacle = kit::Child(area, "Obstacles");
    Templates(generator, context);
    Markers(area);
    GeneratedButton(manager, generator);
    return area;
}
