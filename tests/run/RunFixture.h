/*
 * Builds the scene with activation held, so components wake only after their references to each
 * other are set. A test calls Build, changes or adds parts, then calls StartLevel, which runs
 * frames until the level is loaded and one donut has joined the chain. The raw pointers kept in
 * the fixture are filled by Build and refer to objects that the scene owns. Several objects are
 * found by child index, so the order in which children are created is part of the setup.
 */
#pragma once
// A small game scene for the run's tests: camera rig, chain head, cash counter, level menu bits, and a few
// levels, each with a floor and a cake finish. Loose donuts are plain pieces of price 1.

#include "camera/CameraFollow.h"
#include "camera/CameraShake.h"
#include "data/GameConstants.h"
#include "platform/Runtime.h"
#include "platform/Template.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Material.h"
#include "platform/input/DragTranslate.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "run/GameManager.h"
#include "run/PlayerMovement.h"
#include "run/SnakeBody.h"
#include "run/SnakeController.h"
#include "run/Tags.h"

#include <gtest/gtest.h>

namespace runtest {

using namespace platform;

// The box is a trigger and the body kinematic, so a donut reports overlaps but is not moved by
// gravity or pushed by contacts.
inline TemplateRef PlainDonut(const std::string& name = "Plain") {
    return MakeTemplate(name, [](GameObject& root) {
        root.AddComponent<BoxCollider>(Vec3{0.0f}, Vec3{1.0f, 0.4f, 1.0f}, true);
        root.AddComponent<Rigidbody>().SetKinematic(true);
        root.AddComponent<SnakeBody>();
    });
}

// Gives a panel numbered children for code that reaches them by index. A child added by the caller
// afterwards comes after these.
inline GameObject& Panel(const std::string& name, Transform* parent = nullptr, int children = 0) {
    GameObject& panel = GameObject::Create(name, parent);
    for (int i = 0; i < children; ++i)
        GameObject::Create(name + " child " + std::to_string(i), &panel.transform());
    return panel;
}

struct RunFixture : ::testing::Test {
    Runtime runtime;
    // Null until Build has run.
    GameManager* manager = nullptr;
    SnakeController* chain = nullptr;
    PlayerMovement* steering = nullptr;
    CameraFollow* follow = nullptr;
    CameraShake* shake = nullptr;
    Camera* camera = nullptr;

    // Builds the scene; GameManager's Start loads the level on the first frame.
    void Build(int regularLevels = 3, int bonusLevels = 1, float floorLength = 200.0f) {
        // Held until ReleaseActivation at the end of Build. Without it, components could start
        // while the fields assigned further down are still empty.
        runtime.world().HoldActivation();
        GameObject& cameraObject = GameObject::Create("Main Camera");
        cameraObject.SetTag(kMainCameraTag);
        camera = &cameraObject.AddComponent<Camera>();
        follow = &cameraObject.AddComponent<CameraFollow>();
        shake = &cameraObject.AddComponent<CameraShake>();
        follow->followTargetsCenter = false;

        GameObject& head = GameObject::Create("Snake");
        GameObject::Create("HandModel", &head.transform());
        steering = &head.AddComponent<PlayerMovement>();
        chain = &head.AddComponent<SnakeController>();
        head.AddComponent<DragTranslate>();
        head.AddComponent<BoxCollider>(Vec3{0.0f}, Vec3{2.0f, 1.0f, 1.0f}, true);
        head.AddComponent<Rigidbody>().SetKinematic(true);
        // The head serves as both targets of the camera.
        follow->SetTargets(&head, &head);
        GameObject& magnet = GameObject::Create("MagnetArea", &head.transform());
        magnet.AddComponent<BoxCollider>(Vec3{0.0f}, Vec3{10.0f, 2.0f, 10.0f}, true);

        chain->m_BodyParts = GameObject::Create("BodyParts");
        chain->passedDonuts = GameObject::Create("PassedDonuts");
        chain->MagnetObject = magnet;
        chain->MagnetImg = GameObject::Create("MagnetImg");
        chain->ShieldImg = GameObject::Create("ShieldImg");
        GameObject& canvas = GameObject::Create("CashCanvas");
        canvas.AddComponent<RectTransform>();
        // PopupStart becomes child 0 of the canvas and CashFrame child 1; keep this order when
        // adding to the canvas.
        GameObject::Create("PopupStart", &canvas.transform());
        GameObject& frame = GameObject::Create("CashFrame", &canvas.transform());
        frame.AddComponent<RectTransform>();
        GameObject& cashText = GameObject::Create("CashText", &frame.transform());
        chain->m_cashText = cashText.AddComponent<Text>();
        // LooseDonut copies entry 5, so the list needs at least six templates.
        for (int i = 0; i < 8; ++i)
            chain->shapeTemplates.push_back(PlainDonut("Shape " + std::to_string(i)));
        // The three material lists are filled together and stay the same length, so one index is
        // valid in all of them.
        for (int i = 0; i < 6; ++i) {
            chain->handMaterial.push_back(MakeMaterial("Hand " + std::to_string(i)));
            chain->handCapMaterial.push_back(MakeMaterial("Cap " + std::to_string(i)));
            chain->handTrailMaterial.push_back(MakeMaterial("Trail " + std::to_string(i)));
        }

        GameObject& managerObject = GameObject::Create("GameManager");
        manager = &managerObject.AddComponent<GameManager>();
        manager->mainCam = camera;
        manager->PlayerController = chain;
        manager->PlayerMovement = steering;
        manager->Snake = head;
        manager->cameraTarget = GameObject::Create("CameraTarget");
        manager->levelText = GameObject::Create("LevelText").AddComponent<Text>();
        // The panel already has one child, which makes CoinText child 1.
        GameObject& coin = Panel("ui_coin", nullptr, 1);
        GameObject::Create("CoinText", &coin.transform()).AddComponent<Text>();
        manager->ui_coin = coin;
        GameObject& levelMenu = Panel("ui_levelMenu", nullptr, 0);
        // The bar is child 0 of the menu, and its fill image is child 0 of the bar.
        GameObject& bar = Panel("Bar", &levelMenu.transform());
        GameObject::Create("Fill", &bar.transform()).AddComponent<Image>();
        manager->ui_levelMenu = levelMenu;
        manager->ui_magnetButton = Panel("ui_magnetButton", nullptr, 4);
        // Each field gets a panel of its own, so showing or hiding one screen cannot change the
        // state of another.
        for (ObjectRef* screen : {&manager->button_Store,     &manager->button_dailyReward, &manager->button_Name,
                                  &manager->button_CloseMrec, &manager->ui_Store,           &manager->ui_levelFail,
                                  &manager->ui_swipe,         &manager->ui_tutorialSwipe,   &manager->ui_BonusPlayUI,
                                  &manager->ui_winMultiplier, &manager->ui_unlockShape,     &manager->ui_claimDonut,
                                  &manager->ui_exitPanel,     &manager->ui_settingButton,   &manager->ui_SettingPanel,
                                  &manager->ui_DrawPanel,     &manager->ui_IncreaseSpeed,   &manager->ui_IncreaseScore,
                                  &manager->ui_Shield,        &manager->ui_NoInternetPanel})
            *screen = Panel("screen");
        // The reward panel is given a parent object, unlike the plain screens above.
        GameObject& rewardHolder = Panel("DailyRewardHolder");
        manager->ui_dailyRewardPanel = Panel("ui_dailyRewardPanel", &rewardHolder.transform());

        manager->Levels = GameObject::Create("Levels");
        manager->BonusLevels = GameObject::Create("BonusLevels");
        for (int i = 0; i < regularLevels; ++i)
            MakeLevel(manager->Levels->transform(), floorLength);
        for (int i = 0; i < bonusLevels; ++i)
            MakeLevel(manager->BonusLevels->transform(), floorLength);
        // Everything is wired by now, so the held objects may become active. Parts that a test
        // adds after Build are not covered by the hold.
        runtime.world().ReleaseActivation();
    }

    // The level is named after the number of children already in the holder, so names count up
    // from "Level 0" in each holder separately.
    static void MakeLevel(Transform& holder, float floorLength) {
        GameObject& level = GameObject::Create("Level " + std::to_string(holder.ChildCount()), &holder);
        GameObject& floor = GameObject::Create(std::string(Name::Floor), &level.transform());
        // The box is centred half a unit down and half its length ahead, so its top lies at y = 0
        // and it runs from z = 0 to floorLength. With 200 the centre is at z = 100.
        floor.AddComponent<BoxCollider>(Vec3{0.0f, -0.5f, floorLength / 2.0f}, Vec3{10.0f, 1.0f, floorLength});
        // The finish is child 1, after the floor; the character ending tests remove it by that
        // index. It stands 20 units beyond the end of the floor, at z = 220 for a length of 200.
        GameObject& end = GameObject::Create("CakeEnd", &level.transform());
        end.transform().SetPosition({0.0f, 0.0f, floorLength + 20.0f});
        GameObject::Create("Stands", &end.transform());
        GameObject::Create("Cake", &end.transform());
        GameObject::Create("Blocks", &end.transform());
        GameObject::Create(std::string(Name::TestCube), &end.transform());
        // Levels start switched off, so one that is active later was switched on by the game code.
        level.SetActive(false);
    }

    // A loose donut tagged "Coin" at `position`.
    GameObject& LooseDonut(const Vec3& position) {
        // Copies the template with no parent, so the donut belongs to neither the chain nor a
        // level until something takes it.
        GameObject& donut = Instantiate(*chain->shapeTemplates[5], position, QuatIdentity());
        donut.SetTag(Tag::Coin);
        return donut;
    }

    // A static trigger with a tag, such as an obstacle or a drop.
    GameObject& Trigger(std::string_view tag, const Vec3& position, const Vec3& size = {2.0f, 2.0f, 1.0f},
                        const std::string& name = "Trigger") {
        GameObject& object = GameObject::Create(name);
        // Set before the collider is added, so the trigger exists at its final place from the
        // start.
        object.transform().SetPosition(position);
        object.AddComponent<BoxCollider>(Vec3{0.0f}, size, true);
        object.SetTag(tag);
        return object;
    }

    // Loads the level and lets the head take its starting donut.
    void StartLevel() {
        // The first frame loads the level; the further ones give the head time to take the donut.
        runtime.RunFrames(3);
        // A failed ASSERT leaves only this function, so the calling test still goes on with its
        // own steps.
        ASSERT_EQ(chain->BodyParts.size(), 1u) << "the starting donut joins at once";
    }

    // Read afresh at each call because the head moves during a run; tests add an offset, such as
    // 30 ahead, to place things in front of it.
    Vec3 HeadPosition() const { return chain->transform().Position(); }
};

} // namespace runtest
