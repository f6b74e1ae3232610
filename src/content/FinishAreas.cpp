#include "content/FinishAreas.h"

#include "content/BoxStack.h"
#include "content/SceneKit.h"
#include "platform/animation/Animator.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/graphics/SkinnedMesh.h"
#include "platform/ui/Text.h"
#include "run/EndLevelPart.h"
#include "run/Tags.h"

#include <algorithm>
#include <string>

using namespace platform;

namespace {

constexpr float kTrackWidth = 12.0f;
constexpr float kStandSpacing = 6.0f;
constexpr int kFaceBlendShapes = 3; // 0 mouth open, 1 smile, 2 the squid's mouth

// Customers stand on the right of the track, facing it; the finish area's set-up tags and places them.
constexpr Vec3 kTargetPos{6.0f, 1.2f, 0.0f};
constexpr Vec3 kCharacterPos{7.5f, 0.0f, 0.0f};
constexpr Vec3 kCharacterRot{0.0f, -90.0f, 0.0f};

// The receiver stands this far past the end line, so the pieces' flight from the hand stays short and in view.
constexpr float kReceiverGap = 14.0f;
// The cake's boxes are made flat (the feed scales them 0.4 by 0.3): the stack scales them up to the character's.
constexpr float kCakeBoxScale = 2.5f;

// Children: 0 the counter, 1 the target, 2 the customer, 3 the flash, 4 the confetti cannon.
void Stand(GameObject& area, int index, float z, const SceneMaterials& m, const SceneAnimations& a,
           EndLevelPart& finish) {
    GameObject& stand = kit::Child(area, "FinishStand" + std::to_string(index), {0.0f, 0.0f, z});
    kit::Trigger(stand, {0.0f, 1.0f, 0.0f}, {kTrackWidth, 2.0f, 1.0f});
    kit::MeshChild(stand, "Counter", "stand", m.stand, {0.0f, 0.5f, 0.0f}, {kTrackWidth, 1.0f, 1.0f});
    GameObject& target = kit::Child(stand, "Target");
    GameObject& customer = kit::MeshChild(stand, "Customer", "character_customer", m.character, kCharacterPos);
    customer.AddComponent<Animator>(a.customer);
    kit::Inactive(kit::MeshChild(stand, "Flash", "flash", m.gate, {0.0f, 1.0f, 0.0f}));
    GameObject& cannon = kit::MeshChild(stand, "Cannon", "cannon", m.board, {-kCharacterPos.x, 0.5f, 0.0f});
    kit::Child(cannon, "Confetti").AddComponent<ParticleEffect>();
    finish.targets.emplace_back(target);
    finish.finish.emplace_back(stand);
}

void EndLine(GameObject& area, float z, const SceneMaterials& m, EndLevelPart& finish) {
    GameObject& line = kit::Child(area, "EndLine", {0.0f, 0.0f, z});
    finish.endline = line;
    kit::Trigger(line, {0.0f, 1.0f, 0.0f}, {kTrackWidth, 2.0f, 1.0f});
    kit::MeshChild(line, "Line", "end_line", m.floor, {}, {kTrackWidth, 0.05f, 1.0f});
    kit::Inactive(kit::MeshChild(line, "Flicker", "flash", m.gate, {0.0f, 0.5f, 0.0f}));
}

void Cake(GameObject& area, float z, const SceneMaterials& m) {
    GameObject& end = kit::Child(area, "CakeEnd", {0.0f, 0.0f, z});
    kit::MeshChild(end, "Cake", "cake", m.cake, {0.0f, 1.0f, 0.0f}, {4.0f, 2.0f, 4.0f});
    kit::Child(end, std::string(Name::TestCube), {0.0f, 2.2f, 0.0f});
    GameObject& blocks = kit::Child(end, "BlockLayout", {0.0f, 0.05f, 0.0f});
    blocks.transform().SetLocalScale(Vec3(kCakeBoxScale));
    // Child 0 stays when the boxes are cleared: the cake's board.
    constexpr float kBoard = 2.7f / kCakeBoxScale;
    kit::MeshChild(blocks, "Base", "plate", m.cakeBoard, {}, {kBoard, 1.0f / kCakeBoxScale, kBoard});
    BoxStack& stack = blocks.AddComponent<BoxStack>();
    stack.firstBox = 1;
    stack.rise = 0.33f;
    stack.firstColumn = 3.3f / kCakeBoxScale;
    stack.ceiling = 5.0f / kCakeBoxScale; // the camera looks at the cake's top all through the feed
}

void Character(GameObject& area, const std::string& name, float z, const SceneMaterials& m) {
    GameObject& root = kit::Child(area, name, {0.0f, 0.0f, z});
    GameObject& body = kit::MeshChild(root, "Body", "character_" + name, m.character, {0.0f, 3.0f, 0.0f});
    GameObject& face = kit::Child(body, "Face", {0.0f, 1.5f, -1.0f});
    face.SetTag(Tag::Face);
    face.AddComponent<SkinnedMesh>(kFaceBlendShapes, "face_" + name, m.character);
    Text& levelText = kit::Child(face, "LevelText", {0.0f, 2.6f, -0.5f}).AddComponent<Text>();
    levelText.fontSize = 44;
    levelText.color = {1.0f, 1.0f, 1.0f, 1.0f};
    levelText.outline = {0.18f, 0.1f, 0.2f, 1.0f};
    kit::Child(body, std::string(Name::TestCube), {0.0f, 1.2f, -1.2f});
    kit::MeshChild(root, "Stage", "stage", m.stand, {}, {8.0f, 0.3f, 6.0f});
    kit::Child(root, "Crumbs", {0.0f, 4.0f, -1.5f}).AddComponent<ParticleEffect>().loop = true;
    kit::Child(root, "CamTarget", {0.0f, 4.0f, -2.0f});
    GameObject& blocks = kit::Child(root, "Blocks", {0.0f, 0.15f, -1.5f});
    GameObject& layout = kit::Child(blocks, "BlockLayout");
    BoxStack& stack = layout.AddComponent<BoxStack>();
    stack.firstColumn = 2.9f;
}

} // namespace

GameObject& BuildFinishArea(GameObject& parent, const LevelLayout& layout, const SceneMaterials& materials,
                            const SceneAnimations& animations) {
    const float start = layout.length - kFinishAreaLength;
    GameObject& area = kit::Child(parent, "FinishArea", {0.0f, 0.0f, start});
    EndLevelPart& finish = area.AddComponent<EndLevelPart>();
    finish.targetPos = kTargetPos;
    finish.characterPos = kCharacterPos;
    finish.characterRot = kCharacterRot;
    // Many stands close up, so the end line stays before the ending.
    const float spacing = std::min(kStandSpacing, 30.0f / static_cast<float>(std::max(layout.stands, 1)));
    for (int i = 0; i < layout.stands; ++i)
        Stand(area, i, 4.0f + spacing * static_cast<float>(i), materials, animations, finish);
    const float lineZ = 6.0f + spacing * static_cast<float>(layout.stands);
    EndLine(area, lineZ, materials, finish);
    const float endZ = std::min(kFinishAreaLength - 10.0f, lineZ + kReceiverGap);
    if (layout.ending == EndingType::Cake)
        Cake(area, endZ, materials);
    else
        Character(area, layout.character, endZ, materials);
    return area;
}
