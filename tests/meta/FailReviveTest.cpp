/*
 * Follows a failed run in the real game scene through the revive offer, the game-over face and the
 * restart. The tests start the scene with or without a rewarded ad, drive the chain into a wall,
 * and then let time pass, press revive or restart. GameConstants flags say whether ads are ready
 * and whether a revive is pending, while the simulated network's journal tells which ads were
 * asked for. ShowFailAd is a second way in, with an interstitial before the panel.
 */
#include "GameSceneTestSupport.h"

#include "content/Scenes.h"
#include "data/GameConstants.h"
#include "data/StoredKeys.h"
#include "meta/FailLevel.h"
#include "platform/Log.h"
#include "platform/Operations.h"
#include "platform/Runtime.h"
#include "platform/Transform.h"
#include "platform/animation/Animator.h"
#include "platform/input/DragTranslate.h"
#include "platform/physics/BoxCollider.h"
#include "platform/services/ads/SimulatedAdNetwork.h"
#include "platform/services/analytics/AnalyticsSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "run/GameManager.h"
#include "run/SnakeController.h"
#include "run/Tags.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform;

namespace {

struct FailReviveTest : ::testing::Test {
    Runtime runtime;

    // The game scene with instant ads; `rewarded` says whether a rewarded ad loads.
    void StartGame(bool rewarded, int level = 1) {
        Keys::Level.Set(level);
        StartGameScene(runtime, rewarded);
    }

    GameManager& Manager() { return *GameManager::inst; }
    SnakeController& Chain() { return *Manager().PlayerController; }
    FailLevel& Panel() { return *Manager().ui_levelFail->GetComponent<FailLevel>(); }
    Button& ReviveButton() { return *Panel().reviveBtn->transform().GetChild(1).gameObject().GetComponent<Button>(); }
    // Needs every parent to be active too, so a face counts as hidden while the panel around it is
    // closed. An empty reference counts as hidden as well.
    bool Shown(const ObjectRef& object) { return object && object->ActiveInHierarchy(); }
    bool PanelOpen() { return Shown(Manager().ui_levelFail); }
    // Interstitials asked of the network so far.
    long Interstitials() {
        const auto& journal = SimulatedAds().Journal();
        return std::count_if(journal.begin(), journal.end(), [](const AdJournalEntry& entry) {
            return entry.isCall && entry.what == "ShowAd interstitial";
        });
    }

    // The run, then an obstacle across the track a little ahead of the hand.
    void FailTheRun() {
        // The chain must already be moving so that it runs into the wall, which is 12 units wide
        // to leave no way round. The last wait ends when the panel opens, so a test goes on from
        // an open panel.
        Chain().StartMovement();
        runtime.RunSeconds(0.3);
        ASSERT_TRUE(GameConstants::IsPlayerMoving);
        GameObject& wall = GameObject::Create("Wall");
        wall.transform().SetPosition(Chain().transform().Position() + Vec3{0.0f, 0.0f, 4.0f});
        wall.AddComponent<BoxCollider>(Vec3{0.0f}, Vec3{12.0f, 3.0f, 1.0f}, true);
        wall.SetTag(Tag::Obstacle);
        ASSERT_TRUE(runtime.RunUntil([this] { return PanelOpen(); }, 2.0));
    }

    std::vector<std::string> Events() { return AnalyticsControl().recorder().Lines(); }
    bool HasEvent(std::string_view fragment) {
        const auto lines = Events();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
    }
};

// The looks are timed around the five seconds: half the bar at 2.5, still offered at 4.7, over at
// 5.3. The interstitial count goes from 0 to 1 with the last one.
TEST_F(FailReviveTest, WithARewardedAdTheOfferRunsAboutFiveSecondsThenTheGameOverFaceAsksForAnInterstitial) {
    StartGame(true);
    FailTheRun();
    FailLevel& fail = Panel();
    EXPECT_TRUE(Shown(fail.revivePanel));
    EXPECT_FALSE(Shown(fail.gameOverPanel));
    EXPECT_TRUE(ReviveButton().interactable);
    EXPECT_TRUE(fail.reviveBtnAnimator->Enabled());
    EXPECT_EQ(Interstitials(), 0) << "not asked for while the offer runs";

    runtime.RunSeconds(2.5);
    EXPECT_NEAR(fail.reviveFill->fillAmount, 0.5f, 0.05f);
    runtime.RunSeconds(2.2);
    EXPECT_TRUE(Shown(fail.revivePanel)) << "still offered before five seconds";
    EXPECT_EQ(Interstitials(), 0);

    runtime.RunSeconds(0.6);
    EXPECT_FALSE(Shown(fail.revivePanel));
    EXPECT_TRUE(Shown(fail.gameOverPanel));
    EXPECT_EQ(fail.TicksLeft(), 0);
    EXPECT_NEAR(fail.BarValue(), 0.0f, 0.011f);
    EXPECT_EQ(Interstitials(), 1);
    EXPECT_TRUE(HasEvent("Level 1")) << "the progression fail event";
}

// With no offer to wait for, the interstitial is asked for as soon as the run fails. Click()
// returns false on a button that is not interactable.
TEST_F(FailReviveTest, WithoutARewardedAdTheGameOverFaceShowsAtOnce) {
    StartGame(false);
    FailTheRun();
    FailLevel& fail = Panel();
    EXPECT_FALSE(ReviveButton().interactable);
    EXPECT_FALSE(ReviveButton().Click());
    EXPECT_FALSE(fail.reviveBtnAnimator->Enabled());
    EXPECT_FALSE(Shown(fail.revivePanel));
    EXPECT_TRUE(Shown(fail.gameOverPanel));
    EXPECT_EQ(Interstitials(), 1);
}

TEST_F(FailReviveTest, AWatchedReviveAdBringsTheChainBackWithoutItsBoughtMagnet) {
    StartGame(true);
    FailTheRun();
    // Kept to check that the revive sets the chain down at least 4 units further on and not where
    // it was stopped.
    const float failedAt = Chain().transform().Position().z;
    GameConstants::magnetRecieved = true; // bought before the run
    ASSERT_TRUE(ReviveButton().Click());
    EXPECT_TRUE(GameConstants::revive);
    EXPECT_FALSE(PanelOpen());

    runtime.RunSeconds(0.1); // watched to the end
    EXPECT_FALSE(GameConstants::revive);
    EXPECT_FALSE(GameConstants::magnetRecieved);
    EXPECT_FALSE(PanelOpen()) << "a paid reward does not reopen the panel";
    EXPECT_GE(Chain().transform().Position().z, failedAt + 4.0f);
    EXPECT_TRUE(HasEvent("Level_Revive:Level"));

    runtime.RunSeconds(1.0);
    EXPECT_TRUE(GameConstants::IsPlayerMoving);
    EXPECT_TRUE(Chain().GetComponent<Collider>()->Enabled());
    EXPECT_TRUE(Chain().GetComponent<DragTranslate>()->Enabled());
    EXPECT_FALSE(Chain().isMagnetic) << "the bought magnet does not start again";
    EXPECT_EQ(Keys::Level.Get(), 1);
}

TEST_F(FailReviveTest, AReviveAdClosedEarlyReopensThePanelWithAFullBar) {
    StartGame(true);
    FailTheRun();
    // After 3 of 5 seconds about 0.4 of the bar is left, so a fill above 0.9 afterwards means the
    // offer began anew. It is not compared with 1 because the bar is already running down again.
    runtime.RunSeconds(3.0); // the bar has run down some
    SimulatedAds().ScriptNextShow(AdFormat::Rewarded, AdShowOutcome::CloseEarly);
    ASSERT_TRUE(ReviveButton().Click());
    runtime.RunSeconds(0.1);
    ASSERT_TRUE(PanelOpen());
    EXPECT_FALSE(GameConstants::revive);
    EXPECT_GT(Panel().reviveFill->fillAmount, 0.9f);
    EXPECT_EQ(Panel().TicksLeft(), 5);
}

// The flag said an ad was ready, but the network has none to show: the panel does not vanish for good.
TEST_F(FailReviveTest, ARevivePressWithNoAdToShowKeepsThePanel) {
    StartGame(false);
    // Set after the start, which checks that the flag is false, and before the fail, because the
    // flag decides whether the panel lets the button be pressed.
    GameConstants::isRewardedAdReady = true;
    FailTheRun();
    ASSERT_TRUE(ReviveButton().Click());
    EXPECT_TRUE(PanelOpen());
    EXPECT_FALSE(GameConstants::revive);
}

struct RestartCase {
    int level;
    int playedIndex; // -1: the index picked at random past the last level
};

class RestartTest : public FailReviveTest, public ::testing::WithParamInterface<RestartCase> {};

// The failed level has to come back even when it was a random pick, which is why the fail stores
// its index in Restart. For level 40 the index cannot be known beforehand, so the test compares
// with the one it read at the start.
TEST_P(RestartTest, ReloadsTheSameLevelThroughTheRestartScene) {
    const RestartCase c = GetParam();
    StartGame(false, c.level);
    const int played = Manager().m_levelActive;
    if (c.playedIndex >= 0) {
        ASSERT_EQ(played, c.playedIndex);
    }
    FailTheRun();
    EXPECT_EQ(Keys::Restart.Get(), played);
    // Both are static and outlive the scene, so they get values that would show a missing reset.
    GameConstants::magnetRecieved = true;
    SnakeController::m_cash = 7;
    // The Ref turns empty when the old GameManager is destroyed. Waiting for inst alone would end
    // at once, with the old one still in place.
    const Ref<GameManager> before = GameManager::inst;
    Operations::CallAnywhere("GameManager.Restart");
    EXPECT_EQ(SnakeController::m_cash, 1);
    EXPECT_FALSE(GameConstants::magnetRecieved);
    ASSERT_TRUE(runtime.RunUntil([&] { return !before && GameManager::inst; }, 10.0));
    runtime.RunFrames(5);
    EXPECT_EQ(Manager().m_currentLevel, c.level);
    EXPECT_EQ(Manager().m_levelActive, played);
    EXPECT_EQ(Manager().activeLevel.Get(), &Manager().Levels->transform().GetChild(played).gameObject());
    EXPECT_FALSE(PanelOpen());
}

INSTANTIATE_TEST_SUITE_P(Levels, RestartTest, ::testing::Values(RestartCase{5, 4}, RestartCase{40, -1}));

struct FailAdCase {
    bool adsRemoved;
    bool interstitialReady;
    bool panelOpens;
};

class ShowFailAdTest : public FailReviveTest, public ::testing::WithParamInterface<FailAdCase> {};

// The flags are overwritten after the start, since StartGame itself waits for a ready
// interstitial. Removed ads win over a ready one: the panel opens directly and the network gets no
// call, just as when none is ready.
TEST_P(ShowFailAdTest, OpensThePanelOnlyWhenNoInterstitialIsShown) {
    const FailAdCase c = GetParam();
    StartGame(false);
    GameConstants::AdsRemoved = c.adsRemoved;
    GameConstants::isInterstitialAdReady = c.interstitialReady;
    Manager().ShowFailAd();
    EXPECT_EQ(PanelOpen(), c.panelOpens);
    EXPECT_EQ(Interstitials(), c.interstitialReady && !c.adsRemoved ? 1 : 0);
}

// The interstitial closes onto the game-over face: no revive offer and no second interstitial over it.
TEST_F(FailReviveTest, ShowFailAdOpensTheGameOverFaceOnceItsInterstitialCloses) {
    // A rewarded ad is loaded here, so a missing revive offer comes from the way in through
    // ShowFailAd and not from a lack of ads.
    StartGame(true, 5);
    Manager().ShowFailAd();
    EXPECT_FALSE(PanelOpen());
    ASSERT_TRUE(runtime.RunUntil([] { return SimulatedAds().Showing() == nullptr; }, 2.0));
    runtime.RunFrames(3);
    ASSERT_TRUE(PanelOpen());
    EXPECT_TRUE(Shown(Panel().gameOverPanel));
    EXPECT_FALSE(Shown(Panel().revivePanel));
    EXPECT_FALSE(ReviveButton().interactable);
    EXPECT_EQ(Interstitials(), 1);
    EXPECT_EQ(Keys::Restart.Get(), Manager().m_levelActive);
    EXPECT_TRUE(HasEvent("progression fail part1=Level 5"));
    // A later fail offers the revive as usual.
    Manager().ui_levelFail->SetActive(false);
    Manager().LevelFail();
    EXPECT_TRUE(Shown(Panel().revivePanel));
}

INSTANTIATE_TEST_SUITE_P(Cases, ShowFailAdTest,
                         ::testing::Values(FailAdCase{false, true, false}, FailAdCase{true, true, true},
                                           FailAdCase{false, false, true}));

} // namespace
