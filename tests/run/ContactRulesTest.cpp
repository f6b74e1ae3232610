/*
 * Plays short stretches of a run and checks what follows when the head or a piece of the chain
 * touches something. A test places a tagged trigger or a loose donut on or near the chain, lets
 * the runtime run for a fraction of a second so that the contact takes effect, and then reads the
 * outcome. That outcome is spread over the chain, the steering, the manager and static state such
 * as the cash count and the movement flag. Where the head has to stay on the spot while the run
 * counts as moving, the steering is switched off first.
 */
#include "RunFixture.h"

#include "data/StoredKeys.h"
#include "platform/Haptics.h"

namespace runtest {
namespace {

// Boxes low enough to touch the head's box but not the piece standing 0.45 above it.
const Vec3 kBelowPieces{0.0f, -0.4f, 0.0f};
const Vec3 kLowBox{2.0f, 0.2f, 1.0f};

// Starts every test in a level already begun, with one piece on the head and a cash count of 1 for
// it.
struct ContactRulesTest : RunFixture {
    void SetUp() override {
        Build();
        StartLevel();
    }
    // Counts over the whole list of delivered pulses, so a test that cares about one event
    // compares the count before and after it.
    int Pulses(HapticKind kind) const {
        return static_cast<int>(std::count_if(Haptics::Delivered().begin(), Haptics::Delivered().end(),
                                              [&](const HapticPulse& pulse) { return pulse.kind == kind; }));
    }
};

TEST_F(ContactRulesTest, ALooseDonutTouchingAPieceJoinsLikeOneTouchingTheHead) {
    GameConstants::IsPlayerMoving = true;
    steering->SetEnabled(false); // the head stands still, piece 0 sits on it
    runtime.RunSeconds(0.1);
    const Vec3 piece = chain->BodyParts[0]->transform().Position();
    GameObject& donut = LooseDonut(piece + Vec3{0.0f, 0.3f, 0.0f}); // touches piece 0, not the head
    // Read before the donut has had a frame to touch the piece, so the difference below is the
    // payment for this one contact.
    const int cash = SnakeController::m_cash;
    runtime.RunSeconds(0.4);
    EXPECT_TRUE(donut.CompareTag(Tag::Untagged));
    EXPECT_TRUE(donut.GetComponent<SnakeBody>()->is_attached);
    EXPECT_EQ(chain->BodyParts.size(), 2u);
    EXPECT_EQ(SnakeController::m_cash, cash + 1);
    EXPECT_EQ(&donut.transform().Parent()->gameObject(), chain->m_BodyParts.Get());
}

TEST_F(ContactRulesTest, CashPaysTwoAndIsConsumed) {
    GameObject& cash = Trigger(Tag::Cash, HeadPosition());
    // The trigger is destroyed on contact, after which the plain reference may not be used; the
    // ObjectRef can still be asked and turns false.
    ObjectRef ref(cash);
    runtime.RunSeconds(0.1);
    EXPECT_EQ(SnakeController::m_cash, 4); // 1, the starting donut, then 2
    EXPECT_EQ(chain->m_cashText->text, "$4");
    EXPECT_FALSE(ref);
}

TEST_F(ContactRulesTest, TheHeadsObstacleFailsTheRunOnlyWhileItMoves) {
    Trigger(Tag::Obstacle, HeadPosition() + kBelowPieces, kLowBox);
    runtime.RunSeconds(0.1);
    EXPECT_FALSE(manager->ui_levelFail->ActiveSelf()) << "a waiting chain is not failed";

    // Placed 3 ahead, so the head runs into it once it moves. The first obstacle is still in
    // contact at that point.
    Trigger(Tag::Obstacle, HeadPosition() + kBelowPieces + Vec3{0.0f, 0.0f, 3.0f}, kLowBox);
    GameConstants::IsPlayerMoving = true;
    runtime.RunSeconds(0.3);
    EXPECT_TRUE(manager->ui_levelFail->ActiveSelf());
    EXPECT_FALSE(GameConstants::IsPlayerMoving);
    EXPECT_FALSE(chain->GetComponent<Collider>()->Enabled());
    EXPECT_FALSE(chain->GetComponent<DragTranslate>()->Enabled());
    // Restart holds the index of the failed level, here the first one, so that it can be played
    // again.
    EXPECT_EQ(Keys::Restart.Get(), 0);
    EXPECT_EQ(Pulses(HapticKind::Failure), 1);
}

TEST_F(ContactRulesTest, AShieldedHeadBreaksAnObstacleUpInstead) {
    chain->isShieldActive = true;
    GameConstants::IsPlayerMoving = true;
    steering->SetEnabled(false);
    GameObject& blades = Trigger(Tag::Obstacle, HeadPosition(), {2.0f, 2.0f, 1.0f}, "Blades");
    GameObject& blade = GameObject::Create("Blade", &blades.transform());
    // The blade starts kinematic, so finding it non-kinematic below shows that breaking up the
    // parent released its parts to the physics.
    blade.AddComponent<Rigidbody>().SetKinematic(true);
    ObjectRef ref(blades);
    runtime.RunSeconds(0.1);
    EXPECT_FALSE(manager->ui_levelFail->ActiveSelf());
    EXPECT_TRUE(blades.CompareTag(Tag::Untagged));
    EXPECT_FALSE(blade.GetComponent<Rigidbody>()->IsKinematic());
    runtime.RunSeconds(2.1);
    EXPECT_FALSE(ref);
}

TEST_F(ContactRulesTest, ADropGivesOneJumpPerEntry) {
    GameConstants::IsPlayerMoving = true;
    steering->SetEnabled(false);
    Trigger(Tag::Drop, HeadPosition() + kBelowPieces, {4.0f, 0.2f, 6.0f});
    Trigger(Tag::Drop, HeadPosition() + kBelowPieces, {4.0f, 0.2f, 6.0f}); // entered while inside the first
    // Taken before the first frame, so it excludes both drops; the two entries together may add
    // only one pulse.
    const int before = Pulses(HapticKind::RigidImpact);
    runtime.RunSeconds(0.1);
    EXPECT_TRUE(steering->jump);
    EXPECT_TRUE(chain->gateCrossed);
    EXPECT_EQ(Pulses(HapticKind::RigidImpact) - before, 1);

    // The jump ends on a delay that starts when the last drop is left: it still holds 0.1 s after
    // the move and is over by 0.3 s.
    chain->transform().SetPosition(HeadPosition() + Vec3{0.0f, 0.0f, 20.0f}); // leave both
    runtime.RunSeconds(0.1);
    EXPECT_FALSE(chain->gateCrossed);
    EXPECT_TRUE(steering->jump) << "cleared 0.2 s after leaving";
    runtime.RunSeconds(0.2);
    EXPECT_FALSE(steering->jump);
}

TEST_F(ContactRulesTest, APieceHittingAnObstacleKnocksItAndTheRestOff) {
    GameConstants::IsPlayerMoving = true;
    steering->SetEnabled(false);
    // Gives piece 0 time to take its place above the head, since the obstacle is positioned from
    // where the piece then stands.
    runtime.RunSeconds(0.1);
    const Vec3 piece = chain->BodyParts[0]->transform().Position();
    Trigger(Tag::Obstacle, piece + Vec3{0.0f, 0.2f, 0.0f}, {0.5f, 0.2f, 0.5f}); // above the head's box
    runtime.RunSeconds(0.1);
    EXPECT_TRUE(chain->BodyParts.empty());
    // The obstacle touches the piece but not the head, so the chain loses its pieces while the run
    // goes on and the cash keeps its starting value.
    EXPECT_FALSE(manager->ui_levelFail->ActiveSelf());
    EXPECT_EQ(SnakeController::m_cash, 1);
}

TEST_F(ContactRulesTest, AMagnetWithARewardedAdLoadedPausesTheRun) {
    chain->StartMovement();
    GameConstants::isRewardedAdReady = true;
    GameObject& magnet = Trigger(Tag::Magnet, HeadPosition());
    runtime.RunSeconds(0.1);
    // The magnet is switched off rather than destroyed, so the reference to it stays usable.
    EXPECT_FALSE(magnet.ActiveSelf());
    EXPECT_FALSE(GameConstants::IsPlayerMoving);
    EXPECT_TRUE(GameConstants::magnetAd);
}

} // namespace
} // namespace runtest
