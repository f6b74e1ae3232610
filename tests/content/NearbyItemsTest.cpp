/*
 * Checks that NearbyItems switches its holder's children on and off by their distance from the
 * main camera along z while the player runs. The fixture builds the tagged camera and the holder;
 * a test adds children with Item, sets GameConstants::IsPlayerMoving and calls CameraAt, whose
 * frame makes the window act. While the flag is off the items keep their state, so the tests can
 * compare before, during and after a run.
 */
#include "content/NearbyItems.h"

#include "data/GameConstants.h"
#include "platform/GameObject.h"
#include "platform/Runtime.h"
#include "platform/animation/Animator.h"
#include "platform/graphics/Camera.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "run/SnakeBody.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class NearbyItemsTest : public ::testing::Test {
protected:
    void SetUp() override {
        eye_.SetTag(kMainCameraTag);
        eye_.AddComponent<Camera>();
        holder_.AddComponent<NearbyItems>();
    }
    // The flag is static and would otherwise carry a run over into the next test.
    void TearDown() override { GameConstants::IsPlayerMoving = false; }

    GameObject& Item(const char* name, float z) {
        GameObject& item = GameObject::Create(name, &holder_.transform());
        item.transform().SetLocalPosition({0.0f, 0.0f, z});
        item.AddComponent<BoxCollider>(kVecZero, kVecOne, true);
        return item;
    }
    // The camera moves before the frame, so that the frame's update works from the new place.
    void CameraAt(float z) {
        eye_.transform().SetPosition({0.0f, 8.0f, z});
        runtime_.Frame();
    }

    // Members are initialised in the order they are declared, so the runtime exists before the two
    // objects below are created in it.
    Runtime runtime_;
    GameObject& eye_ = GameObject::Create("Eye");
    GameObject& holder_ = GameObject::Create("Items");
};

// Within reach means ahead of the camera by less than `ahead` and behind it by less than `behind`, counting what an
// item's children and colliders reach.
TEST_F(NearbyItemsTest, OnlyItemsWithinReachOfTheCameraStayOnWhileThePlayerRuns) {
    // With the camera at 0 these items bracket the window. Behind it, a figure at -100 + 70 = -30
    // is in reach and an item at -60 is not; ahead, a collider that begins at 240 - 100 = 140 is
    // in reach and an item at 300 is not.
    GameObject& near = Item("Near", 20.0f);
    GameObject& far = Item("Far", 300.0f);
    GameObject& behind = Item("Behind", -60.0f);
    GameObject& reaching = Item("Reaching", -100.0f); // a stand whose figure is 70 beyond it
    GameObject::Create("Figure", &reaching.transform()).transform().SetLocalPosition({0.0f, 0.0f, 70.0f});
    GameObject& area = Item("Area", 240.0f); // a drop's area starts ahead of the window and runs into it
    area.GetComponent<BoxCollider>()->SetSize({1.0f, 1.0f, 200.0f});
    GameObject& animated = Item("Animated", 1000.0f);
    animated.AddComponent<Animator>();
    GameObject& donut = Item("Donut", 1000.0f);
    GameObject::Create("Piece", &donut.transform()).AddComponent<SnakeBody>();

    CameraAt(0.0f);
    for (const GameObject* item : {&near, &far, &behind, &reaching, &area, &animated, &donut})
        EXPECT_TRUE(item->ActiveSelf()) << item->Name() << ": all stay on until the run starts";

    GameConstants::IsPlayerMoving = true;
    CameraAt(0.0f);
    EXPECT_TRUE(near.ActiveSelf());
    EXPECT_FALSE(far.ActiveSelf());
    EXPECT_FALSE(behind.ActiveSelf());
    EXPECT_TRUE(reaching.ActiveSelf());
    EXPECT_TRUE(area.ActiveSelf());
    EXPECT_TRUE(animated.ActiveSelf()) << "an animator would start afresh when shown again";
    EXPECT_TRUE(donut.ActiveSelf()) << "a donut would add to its price when shown again";

    // From here Near is 230 behind and Far 50 ahead, so the two change places.
    CameraAt(250.0f);
    EXPECT_FALSE(near.ActiveSelf());
    EXPECT_TRUE(far.ActiveSelf());
    EXPECT_FALSE(reaching.ActiveSelf());
    CameraAt(0.0f); // back, as after a revive further back
    EXPECT_TRUE(near.ActiveSelf());
    EXPECT_FALSE(far.ActiveSelf());

    GameConstants::IsPlayerMoving = false;
    // Far is again 50 ahead and would come on if the window still acted.
    CameraAt(250.0f);
    EXPECT_FALSE(far.ActiveSelf()) << "a stopped run leaves the items as they are";
}

TEST_F(NearbyItemsTest, AnItemTheGameHidOrTookAwayIsLeftAsTheGameLeftIt) {
    GameObject& hidden = Item("Hidden", 20.0f);
    GameObject& taken = Item("Taken", 300.0f);
    GameObject& chain = GameObject::Create("Chain");
    GameConstants::IsPlayerMoving = true;
    CameraAt(0.0f);
    hidden.SetActive(false);
    // Hidden drops 380 behind and then returns to reach, which is the moment a window that kept no
    // note of the game's own choice would show it.
    CameraAt(400.0f);
    CameraAt(0.0f);
    EXPECT_FALSE(hidden.ActiveSelf()) << "the window never shows what the game hid";

    taken.transform().SetParent(&chain.transform());
    taken.SetActive(true);
    // Taken is now about 800 ahead, far out of reach, and stays on because its parent is no longer
    // the holder.
    CameraAt(-500.0f);
    EXPECT_TRUE(taken.ActiveSelf()) << "an item picked up from the track is no longer the window's";
}

// A switched-off item's colliders leave the contact pass, and meet again once it is back.
TEST_F(NearbyItemsTest, ASwitchedOffItemTakesNoPartInContacts) {
    GameObject& far = Item("Far", 300.0f);
    GameObject& body = GameObject::Create("Body");
    // Body stands where Far does, so their boxes overlap and make the one contact counted below.
    body.transform().SetPosition({0.0f, 0.0f, 300.0f});
    body.AddComponent<Rigidbody>().SetKinematic(true);
    body.AddComponent<BoxCollider>();
    Physics& physics = Physics::Instance();
    CameraAt(0.0f);
    physics.DetectContacts();
    EXPECT_EQ(physics.ContactCount(), 1u);
    GameConstants::IsPlayerMoving = true;
    CameraAt(0.0f);
    physics.DetectContacts();
    EXPECT_FALSE(far.ActiveSelf());
    EXPECT_EQ(physics.ContactCount(), 0u);
    CameraAt(250.0f);
    physics.DetectContacts();
    EXPECT_EQ(physics.ContactCount(), 1u);
}

// A level shown again without a scene load starts whole, so its set-up finds every item.
TEST_F(NearbyItemsTest, ALevelShownAgainHasEveryItemBack) {
    GameObject& far = Item("Far", 300.0f);
    GameConstants::IsPlayerMoving = true;
    CameraAt(0.0f);
    ASSERT_FALSE(far.ActiveSelf());
    // No frame runs between these calls and the check, so the items must come back within the
    // switch itself.
    holder_.SetActive(false);
    holder_.SetActive(true);
    EXPECT_TRUE(far.ActiveSelf());
}

} // namespace
