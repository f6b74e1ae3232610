// The game scene: camera, light, the hand with its chain, the managers, the screens and the level holders.

#include "camera/CameraFollow.h"
#include "camera/CameraShake.h"
#include "content/Animations.h"
#include "content/BootObjects.h"
#include "content/BoxStack.h"
#include "content/Clips.h"
#include "content/DonutTemplates.h"
#include "content/FinishLens.h"
#include "content/GameSprites.h"
#include "content/LevelBuilder.h"
#include "content/LevelGeneratorArea.h"
#include "content/LookAheadPoint.h"
#include "content/SceneKit.h"
#include "content/Scenes.h"
#include "content/UiScreens.h"
#include "data/StoredKeys.h"
#include "meta/AddedSounds.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/graphics/TrailRenderer.h"
#include "platform/input/DragTranslate.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "run/GameManager.h"
#include "run/MagnetScript.h"
#include "run/PlayerMovement.h"
#include "run/SnakeController.h"

using namespace platform;

namespace {

constexpr Vec3 kStart{0.0f, 0.0f, 0.0f};
constexpr int kDefaultHand = 5;

constexpr float kLookAhead = 6.0f;
constexpr float kCameraTargetAhead = 3.3f;
constexpr Vec4 kLabelOutline{0.18f, 0.1f, 0.2f, 1.0f};
constexpr float kTrailSeconds = 0.15f;
constexpr float kTrailWidth = 0.12f;

GameObject& MainCamera() {
    GameObject& object = GameObject::Create("Main Camera");
    object.SetTag(kMainCameraTag);
    object.transform().SetPosition(kStart + CameraFollow::kGameOffset);
    object.transform().SetEulerAngles({30.0f, 0.0f, 0.0f});
    auto& camera = object.AddComponent<Camera>();
    camera.fieldOfView = 60.0f;
    camera.skyGradient = true;
    object.AddComponent<CameraFollow>();
    object.AddComponent<CameraShake>();
    return object;
}

void Light() {
    GameObject& light = GameObject::Create("Light");
    light.transform().SetEulerAngles({50.0f, -30.0f, 0.0f});
}

// Child 0 of the head: the two hand models, each with its back (cap and trail).
void HandModel(GameObject& head, SnakeController& chain, const SceneMaterials& m) {
    GameObject& model = kit::Child(head, "HandModel", {0.0f, 0.45f, 0.0f});
    const MaterialRef& skin = m.hand.at(kDefaultHand);
    for (const float side : {-1.0f, 1.0f}) {
        const bool left = side < 0.0f;
        GameObject& hand = kit::MeshChild(model, left ? "HandLeft" : "HandRight", left ? "hand_left" : "hand_right",
                                          skin, {0.6f * side, -0.3f, -0.6f});
        GameObject& back = kit::MeshChild(hand, "Back", "hand_back", m.handCap.at(kDefaultHand), {0.0f, -0.1f, -0.4f});
        // A short, thin streak: long ones reach the screen's bottom and zig-zag with every steer.
        back.AddComponent<TrailRenderer>(m.handTrail.at(kDefaultHand), kTrailSeconds).width = kTrailWidth;
        (left ? chain.handObjLeft : chain.handObjRight) = hand.GetComponent<MeshRenderer>();
        (left ? chain.handBackLeft : chain.handBackRight) = back;
    }
}

// A power-up indicator above the hand: its child 0 is the fill showing the time left. The chain lays the two out.
GameObject& PowerUpIndicator(GameObject& canvas, std::string name, Vec4 colour) {
    RectTransform& indicator = RectTransform::Create(std::move(name), &canvas.transform(), {0.8f, 0.8f});
    indicator.anchoredPosition = {-0.9f, 2.5f};
    indicator.gameObject().AddComponent<Image>().color = {1.0f, 1.0f, 1.0f, 0.6f};
    Image& fill =
        RectTransform::Create("Fill", &indicator.transform(), {0.8f, 0.8f}).gameObject().AddComponent<Image>();
    fill.color = colour;
    fill.type = ImageType::Filled;
    fill.fillMethod = FillMethod::Radial360;
    indicator.gameObject().SetActive(false);
    return indicator.gameObject();
}

// The world canvas riding with the hand: 0 where pop-ups start, 1 the cash counter's frame with its text, then the
// power-up indicators.
void CashCanvas(GameObject& head, SnakeController& chain) {
    RectTransform& canvas = RectTransform::Create("CashCanvas", &head.transform(), {6.0f, 3.0f});
    canvas.gameObject().AddComponent<Canvas>().mode = CanvasMode::World;
    canvas.anchoredPosition = {1.0f, 1.0f};
    RectTransform::Create("PopupStart", &canvas.transform(), {1.0f, 1.0f}).anchoredPosition = {0.0f, 2.0f};
    RectTransform& frame = RectTransform::Create("CashFrame", &canvas.transform(), {2.5f, 1.0f});
    frame.anchoredPosition = {-3.5f, 1.5f};
    frame.gameObject().AddComponent<Image>().color = {0.1f, 0.6f, 0.2f, 1.0f};
    auto& text = RectTransform::Create("CashText", &frame.transform(), {2.5f, 1.0f}).gameObject().AddComponent<Text>();
    text.text = "$1";
    text.fontSize = 40;
    text.color = {1.0f, 1.0f, 1.0f, 1.0f};
    chain.m_cashText = text;
    chain.MagnetImg = PowerUpIndicator(canvas.gameObject(), "MagnetIndicator", {0.85f, 0.2f, 0.25f, 1.0f});
    chain.ShieldImg = PowerUpIndicator(canvas.gameObject(), "ShieldIndicator", {0.2f, 0.55f, 1.0f, 1.0f});
}

// The pull area has a body of its own, so what it touches is not taken for the hand's own contacts.
void MagnetArea(GameObject& head, SnakeController& chain) {
    GameObject& area = kit::Child(head, "MagnetObject");
    area.AddComponent<MagnetScript>().Snake = head;
    kit::KinematicBody(area);
    kit::Trigger(area, {0.0f, 0.0f, 6.0f}, {10.0f, 2.0f, 12.0f}).SetEnabled(false);
    chain.MagnetObject = area;
}

// A multiplier box of the finish: a wide block with its "10x" label on child 0, outlined to read from afar.
TemplateRef MultiplierBox(const SceneMaterials& m) {
    return MakeTemplate("MultiplierBox", [board = m.board](GameObject& box) {
        box.AddComponent<MeshRenderer>("multiplier_box", board);
        box.AddComponent<StackedBox>();
        GameObject& label = GameObject::Create("Label", &box.transform());
        label.transform().SetLocalPosition({0.0f, 0.0f, -0.55f});
        Text& text = label.AddComponent<Text>();
        text.fontSize = 38;
        text.color = {1.0f, 1.0f, 1.0f, 1.0f};
        text.outline = kLabelOutline;
    });
}

struct Chain {
    GameObject& root;
    SnakeController& controller;
    PlayerMovement& movement;
};

Chain BuildChain(const SceneMaterials& m, std::vector<TemplateRef> shapes) {
    GameObject& root = GameObject::Create("Snake");
    root.transform().SetPosition(kStart);
    GameObject& head = kit::Child(root, "Hand");
    // The steering first: it moves the hand in a physics step before the chain puts piece 0 on it, so that
    // piece never lags a step behind.
    auto& movement = head.AddComponent<PlayerMovement>();
    auto& controller = head.AddComponent<SnakeController>();
    movement.startingPos = kStart;
    head.AddComponent<DragTranslate>();
    kit::Trigger(head, {0.0f, 0.5f, 0.0f}, {2.0f, 1.0f, 2.0f});
    kit::KinematicBody(head);
    HandModel(head, controller, m);
    CashCanvas(head, controller);
    MagnetArea(head, controller);
    controller.m_BodyParts = kit::Child(root, "BodyParts");
    controller.passedDonuts = kit::Child(root, "PassedDonuts");
    controller.shapeTemplates = std::move(shapes);
    controller.donutMaterial = m.dough;
    controller.handMaterial = m.hand;
    controller.handCapMaterial = m.handCap;
    controller.handTrailMaterial = m.handTrail;
    GameObject& burst = kit::Child(root, "MagnetParticle");
    controller.MagnetParticle = burst.AddComponent<ParticleEffect>();
    controller.multiplyPref = MultiplierBox(m);
    controller.blockColors = m.blocks;
    return {root, controller, movement};
}

void SetClips(GameManager& gm, const GameClips& c) {
    gm.s_stackAdd = c.stackAdd;
    gm.s_levelComplete = c.levelComplete;
    gm.s_levelFail = c.levelFail;
    gm.s_music = c.music;
    gm.s_chewingSound = c.chewing;
    gm.s_crowdSound = c.crowd;
    gm.s_pass = c.pass;
    gm.s_fry = c.fry;
    gm.s_thief = c.thief;
    gm.s_special = c.special;
    gm.s_reward = c.reward;
    gm.s_addcash = c.addCash;
    gm.s_knifeCut = c.knifeCut;
    AddedSounds::cashBill = c.cashBill;
    AddedSounds::shop = c.shop;
    AddedSounds::stopPointer = c.stopPointer;
    AddedSounds::celebration = c.celebration;
}

int ValidShape(int shape) {
    return shape >= 0 && shape < kShapeCount ? shape : kDefaultShape;
}

} // namespace

void BuildGameScene(const ContentOptions& options) {
    if (options.bootObjectsInGame) MakeBootObjects();
    const SceneMaterials materials = SceneMaterials::Make();
    RegisterGameSprites(materials.palette);
    const SceneAnimations animations = SceneAnimations::Make();
    const std::vector<TemplateRef> shapes = MakeShapeTemplates(materials);

    GameObject& camera = MainCamera();
    Light();
    Chain chain = BuildChain(materials, shapes);
    GameObject& hand = chain.controller.gameObject();
    // What the camera follows from a level's end on, through the next level set up in place, at its fixed pitch:
    // riding with the hand, a little ahead of it, so the hand runs in the lower third with the camera lagging.
    GameObject& cameraTarget = kit::Child(hand, "CameraTarget", {0.0f, 0.0f, kCameraTargetAhead});
    // Looking at a point ahead of the hand keeps the hand in the lower third with the track ahead in view; the
    // follow applies the shakes on top.
    GameObject& lookAhead = kit::Child(hand, "CameraLookAhead", {0.0f, 0.0f, kLookAhead});
    auto& glide = lookAhead.AddComponent<LookAheadPoint>();
    glide.chain = chain.controller;
    glide.home = lookAhead.transform().LocalPosition();
    CameraFollow& follow = *camera.GetComponent<CameraFollow>();
    follow.SetTargets(&lookAhead, &lookAhead);
    follow.followTargetsCenter = true;
    camera.AddComponent<FinishLens>().followPoints = {lookAhead, cameraTarget};

    GameObject& managerObject = GameObject::Create("GameManager");
    auto& gm = managerObject.AddComponent<GameManager>();
    gm.mainCam = camera.GetComponent<Camera>();
    gm.PlayerController = chain.controller;
    gm.PlayerMovement = chain.movement;
    gm.Snake = chain.root;
    gm.cameraTarget = cameraTarget;
    gm.startV = kStart;
    gm.donutMaterials = materials.donut;
    SetClips(gm, GameClips::Make());
    BuildScreens(gm, chain.controller, options.showFrameRate);

    const TrackContext context{materials, animations, shapes, ValidShape(Keys::Shape.Get())};
    GameObject& levels = GameObject::Create("Levels");
    BuildLevels(levels, options.levels ? *options.levels : BuiltInLevels(), context);
    GameObject& bonus = GameObject::Create("BonusLevels");
    BuildLevels(bonus, options.bonusLevels ? *options.bonusLevels : BuiltInBonusLevels(), context);
    gm.Levels = levels;
    gm.BonusLevels = bonus;
    BuildLevelGeneratorArea(gm, context);
    ReportUnknownSprites();
}
