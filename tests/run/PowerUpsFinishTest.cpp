/*
 * Plays the timed shield and magnet effects and the character ending on the shared run scene,
 * moving the clock forward and reading back flags, indicators, cash and screens. The scene is
 * altered between Build and StartLevel, so the level loads with the changed parts already in
 * place. Power-up tests start the routines on the chain directly. Finish tests edit the chain's
 * piece list by hand, call CompleteLevel and give the ending several seconds to play out.
 */
#include "RunFixture.h"

#include "data/StoredKeys.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/SkinnedMesh.h"

namespace runtest {
namespace {

// The fill image has to be child 0, since Fill reads it by that index.
GameObject& Indicator(const char* name) {
    GameObject& indicator = GameObject::Create(name);
    indicator.AddComponent<RectTransform>();
    GameObject::Create("Fill", &indicator.transform()).AddComponent<Image>();
    return indicator;
}

float Fill(const ObjectRef& indicator) {
    return indicator->transform().GetChild(0).gameObject().GetComponent<Image>()->fillAmount;
}

float IndicatorX(const ObjectRef& indicator) {
    return indicator->GetComponent<RectTransform>()->anchoredPosition.x;
}

struct PowerUpsTest : RunFixture {
    void SetUp() override {
        Build();
        // Replaces the plain objects made by Build, which have neither a RectTransform nor a fill
        // image.
        chain->MagnetImg = Indicator("MagnetImg");
        chain->ShieldImg = Indicator("ShieldImg");
        StartLevel();
    }
};

TEST_F(PowerUpsTest, AShieldOfTenSecondsDrainsInTwentyHalfSecondTicks) {
    GameConstants::shieldRecieved = true;
    chain->StartShieldRoutine();
    EXPECT_TRUE(chain->isShieldActive);
    EXPECT_FALSE(GameConstants::shieldRecieved);
    EXPECT_TRUE(chain->ShieldImg->ActiveSelf());
    // Just past the first half-second tick: one of twenty parts is gone, so the fill is 0.95.
    runtime.RunSeconds(0.51);
    EXPECT_NEAR(Fill(chain->ShieldImg), 1.0f - 1.0f / 20.0f, 1e-5f);
    // 9.51 seconds in, the shield still holds; the next 0.6 seconds take it to 10.11, past its
    // end.
    runtime.RunSeconds(9.0);
    EXPECT_TRUE(chain->isShieldActive);
    runtime.RunSeconds(0.6);
    EXPECT_FALSE(chain->isShieldActive);
    EXPECT_FALSE(chain->ShieldImg->ActiveSelf());
}

TEST_F(PowerUpsTest, ASecondMagnetChangesNothingAndTheFirstEndsFifteenSecondsAfterItStarted) {
    chain->StartMagnetRoutine();
    EXPECT_TRUE(chain->magnetCollider->Enabled());
    runtime.RunSeconds(5.0);
    chain->StartMagnetRoutine();
    // 14.9 seconds after the first start the magnet is still on, and at 15.1 it is off. Had the
    // second call restarted the timer, it would have lasted until 20.
    runtime.RunSeconds(9.9);
    EXPECT_TRUE(chain->isMagnetic);
    runtime.RunSeconds(0.2);
    EXPECT_FALSE(chain->isMagnetic);
    EXPECT_FALSE(chain->magnetCollider->Enabled());
}

TEST_F(PowerUpsTest, IndicatorsSitSideBySideWhileBothRunAndCentredForOne) {
    chain->StartShieldRoutine();
    chain->StartMagnetRoutine();
    EXPECT_FLOAT_EQ(IndicatorX(chain->MagnetImg), -1.3f);
    EXPECT_FLOAT_EQ(IndicatorX(chain->ShieldImg), -0.4f);
    runtime.RunSeconds(10.1); // the shield ends
    EXPECT_FLOAT_EQ(IndicatorX(chain->MagnetImg), -0.9f);
    // The shield's indicator is moved to the centre as well, although it is hidden by now.
    EXPECT_FLOAT_EQ(IndicatorX(chain->ShieldImg), -0.9f);
    EXPECT_TRUE(chain->MagnetImg->ActiveSelf());
    EXPECT_FALSE(chain->ShieldImg->ActiveSelf());
}

TEST_F(PowerUpsTest, ThePullAreaMovesAheadWithEachPieceGainedAndBackWithEachLost) {
    // The starting donut has joined; two more, then one knocked off.
    for (int i = 0; i < 2; ++i) {
        GameObject& donut = LooseDonut(HeadPosition() + Vec3{0.0f, 0.0f, 30.0f});
        chain->GrowSnake(donut);
        // The donut was added by a direct call, so its tag is cleared here to keep it from being
        // found as a loose one again.
        donut.SetTag(Tag::Untagged);
        runtime.RunSeconds(0.3);
    }
    // The chain holds three pieces at this point, so 2 is the index of the last and just one is
    // lost.
    chain->RemoveBodyParts(2);
    EXPECT_NEAR(chain->magnetCollider->Center().z, 6.6f, 1e-5f);
}

// A character ending: the face (tagged "Face") under the body under the character, whose children 2, 3 and 4
// are the feast, the camera target and the boxes' holder; stands with targets and customers.
struct FinishTest : RunFixture {
    GameObject* face = nullptr;
    std::vector<GameObject*> customers;

    void BuildCharacterEnding(const std::string& character, int stands) {
        Build(3, 1);
        GameObject& level = manager->Levels->transform().GetChild(0).gameObject();
        // The cake finish is child 1 of the level, after the floor. Removing it at once, not at
        // the end of a frame, lets the character created next take that same index.
        runtime.world().DestroyImmediate(level.transform().GetChild(1).gameObject()); // the cake
        GameObject& root = GameObject::Create(character, &level.transform());
        GameObject& body = GameObject::Create("Body", &root.transform());
        GameObject& faceObject = GameObject::Create("Face", &body.transform());
        faceObject.SetTag(Tag::Face);
        faceObject.AddComponent<SkinnedMesh>(3, "face");
        GameObject::Create("LevelText", &faceObject.transform()).AddComponent<Text>();
        GameObject::Create(std::string(Name::TestCube), &body.transform());
        // Fills child index 1, so that the feast, camera target and boxes' holder land on 2, 3 and
        // 4.
        GameObject::Create("Stage", &root.transform());
        GameObject::Create("Feast", &root.transform());
        GameObject::Create("CamTarget", &root.transform());
        GameObject& holder = GameObject::Create("Blocks", &root.transform());
        GameObject::Create("BlockLayout", &holder.transform());
        face = &faceObject;
        for (int i = 0; i < stands; ++i) {
            // The order of the stand's children matters: the target is child 1, and the
            // empty-chain test looks it up by that index.
            GameObject& stand = Panel("Stand", &level.transform(), 0);
            stand.SetTag(Tag::Finish);
            GameObject::Create("Counter", &stand.transform());
            GameObject::Create("Target", &stand.transform()).SetTag(Tag::Target);
            GameObject& customer = GameObject::Create("Customer", &stand.transform());
            auto controller = std::make_shared<AnimatorController>();
            // The parameter has to be declared on the controller, because the tests read it back
            // from the customer's animator.
            controller->AddBool("NoDonut");
            controller->AddState({"Idle", 1.0f, true});
            customer.AddComponent<Animator>(controller);
            customers.push_back(&customer);
            GameObject::Create("Flash", &stand.transform());
            GameObject::Create("Cannon", &stand.transform());
        }
        // The renderer sits on the box itself and the label is child 0, which is where the test
        // reads colour and multiplier.
        chain->multiplyPref = MakeTemplate("Box", [](GameObject& box) {
            box.AddComponent<MeshRenderer>("cube");
            GameObject::Create("Label", &box.transform()).AddComponent<Text>();
        });
        for (int i = 0; i < 4; ++i)
            chain->blockColors.push_back(MakeMaterial("Block " + std::to_string(i)));
    }

    std::vector<GameObject*> Boxes() const {
        std::vector<GameObject*> boxes;
        // The fixture never assigns blockLayout, so this can be used only after the game code has
        // set it for the loaded level.
        Transform& layout = chain->blockLayout->transform();
        for (int i = 0; i < layout.ChildCount(); ++i)
            boxes.push_back(&layout.GetChild(i).gameObject());
        return boxes;
    }
};

TEST_F(FinishTest, PiecesAreFedLastFirstWithRisingMultipliersAndColouredBoxes) {
    BuildCharacterEnding("Poppy", 1);
    StartLevel();
    EXPECT_FALSE(chain->cakeEnding);
    steering->SetEnabled(false);
    GameConstants::IsPlayerMoving = true;
    for (int i = 0; i < 3; ++i) {
        GameObject& donut = LooseDonut(HeadPosition() + Vec3{0.0f, 0.0f, 30.0f});
        chain->GrowSnake(donut);
        donut.SetTag(Tag::Untagged);
        runtime.RunSeconds(0.3);
    }
    // The starting donut and three more make four; dropping the first leaves three.
    chain->BodyParts.erase(chain->BodyParts.begin()); // three pieces, priced 2, 3, 4
    for (int i = 0; i < 3; ++i)
        chain->BodyParts[static_cast<std::size_t>(i)]->GetComponent<SnakeBody>()->m_price = i + 2;
    // Cash is static and outlives a single chain, so the test sets its own starting amount.
    SnakeController::m_cash = 10;

    chain->CompleteLevel();
    chain->CompleteLevel(); // a second completion does nothing
    EXPECT_FLOAT_EQ(face->GetComponent<SkinnedMesh>()->GetBlendShapeWeight(0), 100.0f) << "Poppy opens wide";
    runtime.RunSeconds(1.0);
    // The last piece, priced 4, is fed first at 10x, then 3 at 11x and 2 at 12x: 10 + 40 + 33 + 24
    // = 107.
    EXPECT_EQ(SnakeController::m_cash, 10 + 4 * 10 + 3 * 11 + 2 * 12);
    const std::vector<GameObject*> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    const char* labels[] = {"10x", "11x", "12x"};
    // Boxes appear in feeding order, so piece 2 gives (2 + 1) mod 3 = 0, piece 1 gives 2 and piece
    // 0 gives 1.
    const int colours[] = {0, 2, 1}; // pieces 2, 1, 0: (i + 1) mod 3
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(boxes[k]->transform().GetChild(0).gameObject().GetComponent<Text>()->text, labels[k]);
        EXPECT_EQ(boxes[k]->GetComponent<MeshRenderer>()->GetMaterial(), chain->blockColors[colours[k]]);
    }
    runtime.RunSeconds(6.0);
    EXPECT_TRUE(manager->ui_winMultiplier->ActiveSelf());
    EXPECT_EQ(Keys::Level.Get(), 2);
}

TEST_F(FinishTest, AnEmptyChainDisappointsOnlyTheCustomersWhoseTargetWasNeverServed) {
    BuildCharacterEnding("Squid", 3);
    StartLevel();
    chain->BodyParts.clear();
    // Clearing the tag on the middle stand's target is how the test marks that customer as served.
    customers[1]->transform().Parent()->GetChild(1).gameObject().SetTag(Tag::Untagged); // served
    chain->CompleteLevel();
    EXPECT_EQ(chain->blendShapeIndex, 2) << "the squid's mouth";
    runtime.RunSeconds(2.0);
    EXPECT_TRUE(customers[0]->GetComponent<Animator>()->GetBool("NoDonut"));
    EXPECT_FALSE(customers[1]->GetComponent<Animator>()->GetBool("NoDonut"));
    EXPECT_TRUE(customers[2]->GetComponent<Animator>()->GetBool("NoDonut"));
    runtime.RunSeconds(4.0);
    EXPECT_TRUE(manager->ui_winMultiplier->ActiveSelf()) << "an empty chain still wins";
}

} // namespace
} // namespace runtest
