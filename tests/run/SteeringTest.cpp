/*
 * Checks how the hand is steered and how a walking donut paces. The steering tests share one
 * pattern: build a level, start it, write a position, speed or flag straight into the chain or
 * steering object, run simulated time and read back where the head ended up. Order matters, since
 * the objects exist only after Build and StartLevel. The donut test needs no level and makes its
 * own Runtime.
 */
#include "RunFixture.h"

#include "platform/input/Input.h"
#include "run/PickupMovement.h"

namespace runtest {
namespace {

struct SteeringTest : RunFixture {};

TEST_F(SteeringTest, TheHandIsClampedToTheTrackWidth) {
    Build();
    StartLevel();
    for (float x : {7.0f, -9.0f, 5.0f}) {
        chain->transform().SetPosition({x, 0.0f, HeadPosition().z});
        runtime.Frame();
        EXPECT_FLOAT_EQ(HeadPosition().x, std::clamp(x, -5.0f, 5.0f));
    }
}

// Ten units per second for half a second takes 10 to 15. The climb stops at the first step that
// reaches 20, so it may overshoot by less than one 0.02 s step, 0.2. A speed already above 20,
// such as 20.5, is neither raised nor pulled down.
TEST_F(SteeringTest, SpeedClimbsBackAtTenPerSecondAndBoostsStay) {
    Build();
    StartLevel();
    steering->playerSpeed = 10.0f;
    runtime.RunSeconds(0.5);
    EXPECT_NEAR(steering->playerSpeed, 15.0f, 0.2f);
    runtime.RunSeconds(0.6);
    EXPECT_GE(steering->playerSpeed, 20.0f);
    EXPECT_LT(steering->playerSpeed, 20.2f);
    EXPECT_EQ(steering->bodySpeed, steering->playerSpeed);
    steering->playerSpeed = 20.5f;
    runtime.RunSeconds(0.5);
    EXPECT_FLOAT_EQ(steering->playerSpeed, 20.5f);
}

TEST_F(SteeringTest, TheFirstMoveStartsTheRunOnlyWhileNoLevelHasStarted) {
    Build();
    StartLevel();
    EXPECT_FALSE(GameConstants::IsPlayerMoving);
    chain->transform().SetPosition({1.0f, 0.0f, 0.0f});
    runtime.Frame();
    EXPECT_TRUE(GameConstants::IsPlayerMoving);
    EXPECT_TRUE(GameConstants::LevelStarted);
    EXPECT_FALSE(manager->ui_swipe->ActiveSelf());
    const float z = HeadPosition().z;
    runtime.RunSeconds(1.0);
    EXPECT_NEAR(HeadPosition().z - z, 20.0f, 0.5f);

    // The flag is cleared by hand so that a true value afterwards could come only from the head's
    // move.
    GameConstants::IsPlayerMoving = false;
    manager->LevelComplete(); // the next level, in place
    runtime.Frame();
    chain->transform().SetPosition({2.0f, 0.0f, 0.0f});
    runtime.RunFrames(3);
    EXPECT_FALSE(GameConstants::IsPlayerMoving) << "later levels need the start control";
}

TEST_F(SteeringTest, HoldingBackStopsTheChainAndOpensTheExitPanelEveryFrame) {
    Build();
    StartLevel();
    chain->StartMovement();
    Input::Get().FeedKeyDown(Key::Escape);
    runtime.Frame();
    EXPECT_FALSE(GameConstants::IsPlayerMoving);
    EXPECT_TRUE(manager->ui_exitPanel->ActiveSelf());
    // Closing the panel resumes movement, but the key was never released, so one more frame stops
    // the chain and opens the panel again.
    manager->HideExitPanel();
    EXPECT_TRUE(GameConstants::IsPlayerMoving);
    runtime.Frame(); // still held
    EXPECT_FALSE(GameConstants::IsPlayerMoving);
    EXPECT_TRUE(manager->ui_exitPanel->ActiveSelf());
}

TEST_F(SteeringTest, OverADropTheHandClimbsToAboutFourAndSinksBack) {
    Build();
    StartLevel();
    GameConstants::IsPlayerMoving = true;
    steering->jump = true;
    runtime.RunSeconds(0.5);
    EXPECT_GE(HeadPosition().y, 4.0f);
    // The climb runs at 25 units per second in 0.02 s steps, so the step that crosses 4 can end up
    // to 0.5 above it. Sinking overshoots zero by the same amount at most.
    EXPECT_LT(HeadPosition().y, 4.0f + 25.0f * 0.02f + 1e-4f);
    steering->jump = false;
    runtime.RunSeconds(0.5);
    EXPECT_LE(HeadPosition().y, 0.0f);
    EXPECT_GT(HeadPosition().y, -0.5f - 1e-4f);
}

TEST(PickupMovementTest, WalkingDonutTurnsAtTheEndsAndStopsOnceCollected) {
    Runtime runtime;
    GameObject& donut = GameObject::Create("Walker");
    donut.SetTag(Tag::Coin);
    auto& walk = donut.AddComponent<PickupMovement>();
    walk.m_stop = walk.m_rotation = true;
    runtime.RunSeconds(0.99); // ping-pong 9.9: past 9.8
    EXPECT_TRUE(walk.done);
    EXPECT_NEAR(donut.transform().EulerAngles().y, 90.0f, 1e-3f);
    // The walk covers 10 units per second over a length of 10. In total 1.96 s gives 19.6, which
    // folds back to 0.4, under the 0.5 turning point.
    runtime.RunSeconds(0.97); // back below 0.5
    EXPECT_NEAR(donut.transform().EulerAngles().y, 270.0f, 1e-3f);
    donut.SetTag(Tag::Untagged);
    const float y = donut.transform().Position().y;
    runtime.Frame();
    EXPECT_FALSE(walk.m_stop);
    EXPECT_NEAR(donut.transform().Position().y, y + 0.5f, 1e-4f);
    EXPECT_NEAR(donut.transform().EulerAngles().x, 90.0f, 1e-3f);
}

} // namespace
} // namespace runtest
