/*
 * Drives the boosts and the bonus level offer in the real game scene, through its buttons and
 * GameManager calls, and reads the results from the stored keys, the manager's fields and the
 * recorded analytics. A boost is paid for with coins or with a rewarded ad, and the face on its
 * button shows which applies. The bonus tests follow an offer through play, skip or ad to the next
 * regular level. A scene reload replaces the GameManager, so checks after one must fetch it again
 * through Manager().
 */
#include "GameSceneTestSupport.h"

#include "content/Scenes.h"
#include "data/GameConstants.h"
#include "data/StoredKeys.h"
#include "meta/BonusLevel.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/services/ads/SimulatedAdNetwork.h"
#include "platform/services/analytics/AnalyticsSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "run/GameManager.h"
#include "run/PlayerMovement.h"
#include "run/SnakeController.h"
#include "services/AdsManager.h"
#include "services/Data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace platform;

namespace {

struct BoostBonusTest : ::testing::Test {
    Runtime runtime;

    void StartGame(int level) {
        Keys::Level.Set(level);
        StartGameSceneWithServices(runtime);
    }
    GameManager& Manager() { return *GameManager::inst; }

    // A rewarded ad loaded and ready to show; each one shown plays to its end at once.
    void LoadRewardedAd() {
        Application::SetSystemMemoryOverride(4096);
        SimulatedAds().SetInstant();
        SimulatedAds().SetFill(AdFormat::Rewarded, AdFill::Ready);
        Manager().AdsComponent->InitializeAdSdk();
        ASSERT_TRUE(runtime.RunUntil([] { return GameConstants::isRewardedAdReady; }, 2.0));
    }
    // Needs an ad already on screen, so the click that asks for it comes first. The frames
    // afterwards let the reward take effect before the test looks.
    void WatchAd() {
        ASSERT_TRUE(SimulatedAds().Showing());
        SimulatedAds().WatchShowingToEnd();
        runtime.RunFrames(3);
    }

    static void Click(const ObjectRef& button) { ASSERT_TRUE(button->GetComponent<Button>()->Click()); }
    // Opens the panel by hand, so a test can answer an offer that is not on its turn. The search
    // covers direct children, and the return on a match keeps FAIL for a name that is missing.
    void ClickOffer(const char* name) {
        Manager().ui_BonusPlayUI->SetActive(true);
        for (int i = 0; i < Manager().ui_BonusPlayUI->transform().ChildCount(); ++i) {
            GameObject& child = Manager().ui_BonusPlayUI->transform().GetChild(i).gameObject();
            if (child.Name() == name) return Click(child);
        }
        FAIL() << "no offer control " << name;
    }
};

// Pointers to members and not to objects: one Shown can read all three boosts, and the constants
// stay valid when a reload brings a new GameManager.
struct Face {
    ObjectRef GameManager::*coins;
    ObjectRef GameManager::*ad;
    Ref<Text> GameManager::*price;
};
constexpr Face kSpeedFace{&GameManager::PriceSpeed, &GameManager::speedAdButton, &GameManager::priceSpeedText};
constexpr Face kScoreFace{&GameManager::PriceScore, &GameManager::scoreAdButton, &GameManager::priceScoreText};
constexpr Face kShieldFace{&GameManager::PriceShield, &GameManager::shieldAdButton, &GameManager::priceShieldText};

// "40" for a coin face showing 40, "ad" for the ad face, "both"/"none" for a broken pair.
std::string Shown(GameManager& m, const Face& face) {
    const bool coins = (m.*face.coins)->ActiveSelf(), ad = (m.*face.ad)->ActiveSelf();
    if (coins == ad) return coins ? "both" : "none";
    return coins ? (m.*face.price)->text : "ad";
}

// The balance starts at 100. Speed takes 40 and its price becomes 80, which is above the sixty
// coin limit, so its face turns to the ad. Score then takes 40 of the remaining 60, and the 20
// left cannot pay the shield's 40, so that face turns to the ad as well.
TEST_F(BoostBonusTest, FreshInstallOffersEveryBoostForFortyAndBuyingSpeedDoublesItsPrice) {
    StartGame(4);
    GameManager& m = Manager();
    ASSERT_TRUE(m.ui_IncreaseSpeed->ActiveSelf());
    for (const Face* face : {&kSpeedFace, &kScoreFace, &kShieldFace})
        EXPECT_EQ(Shown(m, *face), "40");

    Click(m.ui_IncreaseSpeed);
    EXPECT_EQ(Keys::Coins.Get(), 60);
    EXPECT_EQ(Keys::SpeedPrice.Get(), 80);
    EXPECT_EQ(Shown(m, kSpeedFace), "ad");
    EXPECT_FALSE(m.UpdateSpeedWithCash);
    EXPECT_EQ(Shown(m, kScoreFace), "40");
    EXPECT_EQ(Shown(m, kShieldFace), "40");
    EXPECT_FLOAT_EQ(m.PlayerMovement->playerSpeed, 20.5f);
    EXPECT_FLOAT_EQ(m.PlayerMovement->bodySpeed, 20.5f);
    EXPECT_TRUE(m.speedParticle->IsPlaying());
    EXPECT_TRUE(Recorded("analytics event Unlock_Speed Speed=Unlocked"));
    EXPECT_TRUE(Recorded("gameplay design Unlock_Speed: Speed: Unlocked"));

    Click(m.ui_IncreaseScore); // 60 coins still pay 40
    EXPECT_EQ(Keys::Coins.Get(), 20);
    EXPECT_EQ(GameConstants::scoreToAdd, 1);
    for (const Face* face : {&kSpeedFace, &kScoreFace, &kShieldFace})
        EXPECT_EQ(Shown(m, *face), "ad");
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(BoostBonusTest, FacesFollowTheBalanceAndTheSixtyCoinLimit) {
    StartGame(4);
    struct Case {
        int coins, price;
        const char* shown;
    };
    // The pairs lie on both sides of two rules: 39 coins miss a price of 40 by one and 40 just
    // cover it; with plenty of coins a price of 59 is still paid in coins and 60 is not.
    const Case cases[] = {{39, 40, "ad"}, {40, 40, "40"}, {1000, 59, "59"}, {1000, 60, "ad"}, {1000, 80, "ad"}};
    for (const Case& c : cases) {
        Keys::Coins.Set(c.coins);
        Keys::ShieldPrice.Set(c.price);
        // Changing a key does not choose the faces again; this call does, and it also copies the
        // stored price into shieldPrice.
        Manager().UpdateBoostButtonUI();
        EXPECT_EQ(Shown(Manager(), kShieldFace), c.shown) << c.coins << " coins, price " << c.price;
        EXPECT_EQ(Manager().shieldPrice, c.price);
    }
}

TEST_F(BoostBonusTest, AdFacesAskForAnAdAndApplyTheBoostOnlyWhenRewarded) {
    // One coin short of the first price of 40, and stored before the launch so that the menu opens
    // with the ad faces.
    Keys::Coins.Set(39);
    StartGame(4);
    GameManager& m = Manager();
    Click(m.ui_IncreaseSpeed); // no ad loaded: nothing happens
    EXPECT_FLOAT_EQ(m.PlayerMovement->playerSpeed, 20.0f);
    EXPECT_EQ(Keys::Coins.Get(), 39);

    LoadRewardedAd();
    Click(m.ui_IncreaseSpeed);
    EXPECT_FLOAT_EQ(m.PlayerMovement->playerSpeed, 20.0f); // not before the reward
    WatchAd();
    EXPECT_FLOAT_EQ(m.PlayerMovement->playerSpeed, 20.5f);
    EXPECT_EQ(Keys::Coins.Get(), 39);
    EXPECT_FALSE(Keys::SpeedPrice.Exists()); // an ad never changes the price
}

// The face was chosen while the balance was 100. The click has to check the balance again: it
// spends nothing, gives no boost and turns the face to the ad.
TEST_F(BoostBonusTest, ACoinFaceLeftFromARicherBalanceDoesNotSpendCoinsTheBalanceLacks) {
    StartGame(4);
    Keys::Coins.Set(10); // spent elsewhere without the faces being chosen again
    Click(Manager().ui_IncreaseScore);
    EXPECT_EQ(Keys::Coins.Get(), 10);
    EXPECT_EQ(GameConstants::scoreToAdd, 0);
    EXPECT_EQ(Shown(Manager(), kScoreFace), "ad");
}

// The limit is checked before the half unit is added: 25.0 still passes and becomes 25.5, while
// 25.5 stays. The last case shows the same step from a low speed.
TEST_F(BoostBonusTest, SpeedBoostStopsAddingPastTwentyFive) {
    StartGame(4);
    const std::pair<float, float> cases[] = {{25.0f, 25.5f}, {25.5f, 25.5f}, {12.0f, 12.5f}};
    for (const auto& [before, after] : cases) {
        Manager().SetPlayerSpeed(before);
        Manager().IncreaseSpeed();
        EXPECT_FLOAT_EQ(Manager().PlayerMovement->playerSpeed, after) << before;
    }
}

// The 16 seconds are 10 plus twice 3: the second boost adds to the first instead of replacing it.
TEST_F(BoostBonusTest, EachShieldBoostGrantsAShieldAndLengthensEveryShieldByThreeSeconds) {
    StartGame(4);
    Manager().IncreaseShield();
    Manager().IncreaseShield();
    EXPECT_FLOAT_EQ(GameConstants::shieldTime, 16.0f);
    EXPECT_TRUE(GameConstants::shieldRecieved);
    EXPECT_TRUE(Manager().PlayerController->ShieldImg->ActiveSelf());
    EXPECT_TRUE(Recorded("gameplay design Unlock_Shield: Shield: Unlocked"));

    Manager().LoadScene(); // a level load keeps a granted shield
    EXPECT_TRUE(GameConstants::shieldRecieved);
}

TEST_F(BoostBonusTest, TheFirstMagnetIsFreeAndLaterOnesCostARewardedAd) {
    StartGame(4);
    GameManager& m = Manager();
    ASSERT_TRUE(m.ui_magnetButton->transform().GetChild(1).gameObject().ActiveSelf()); // the free look
    Click(m.ui_magnetButton);
    EXPECT_TRUE(GameConstants::magnetRecieved);
    EXPECT_EQ(Keys::FirstMagnet.Get(), 0);
    EXPECT_FALSE(m.ui_magnetButton->ActiveSelf());
    EXPECT_TRUE(m.PlayerController->MagnetImg->ActiveSelf());
    EXPECT_TRUE(Recorded("analytics event Unlock_Magnet Magnet=Unlocked"));
    EXPECT_TRUE(Recorded("gameplay design Unlock_Magnet: Magnet: Unlocked"));

    m.LoadScene(); // the next level: the unused magnet is lost, the button shows its ad look
    ASSERT_TRUE(m.ui_magnetButton->ActiveSelf());
    EXPECT_TRUE(m.ui_magnetButton->transform().GetChild(3).gameObject().ActiveSelf());
    EXPECT_FALSE(GameConstants::magnetRecieved);
    LoadRewardedAd();
    // Raised by hand to show that the magnet click drops a leftover revive flag before its ad has
    // played.
    GameConstants::revive = true;
    Click(m.ui_magnetButton);
    EXPECT_FALSE(GameConstants::revive);
    EXPECT_FALSE(GameConstants::magnetRecieved);
    WatchAd();
    EXPECT_TRUE(GameConstants::magnetRecieved);
}

// A bonus level uses up a level number but not a regular level. Level 6 with no bonus played is
// index 5; after the bonus win the stored level is 7 with 1 bonus played, and 7 - 1 - 1 is index 5
// again.
TEST_F(BoostBonusTest, ABonusLevelCountsOnceAndIsReportedUnderItsOwnNames) {
    StartGame(6);
    GameManager& m = Manager();
    const int regular = m.m_levelActive;
    ClickOffer("Play");
    EXPECT_TRUE(m.isBonusLevel);
    EXPECT_FALSE(GameConstants::bonusLevel);
    EXPECT_EQ(m.m_levelActive, regular);
    EXPECT_EQ(&m.activeLevel->transform().Parent()->gameObject(), m.BonusLevels.Get());
    EXPECT_FALSE(m.Levels->transform().GetChild(regular).gameObject().ActiveSelf());
    EXPECT_FALSE(m.ui_BonusPlayUI->ActiveSelf());
    EXPECT_EQ(Keys::BonuslvlPlayed.Get(), 1);
    EXPECT_EQ(m.playedBonusLvlCount, 1);
    EXPECT_TRUE(Recorded("analytics event Bonus_Level Level_Count=1"));
    EXPECT_TRUE(Recorded("gameplay design Bonus_Level: LevelCount value=1"));

    m.OnLevelStarted();
    EXPECT_TRUE(Recorded("gameplay progression start part1=Bonus_Level 6"));
    EXPECT_TRUE(Recorded("analytics event Bonus_Start Bonus_Level=6"));

    // Won: the next regular level is the one level 6 would have played without the bonus.
    m.LevelComplete();
    EXPECT_EQ(Keys::Level.Get(), 7);
    ASSERT_TRUE(runtime.RunUntil([&] { return runtime.scenes().ActiveSceneIndex() == kRestartScene; }, 1.0));
    ASSERT_TRUE(runtime.RunUntil([&] { return runtime.scenes().ActiveSceneIndex() == kGameScene; }, 10.0));
    // Gives the new scene's objects time to start. The reference m belongs to the scene that is
    // gone, so the checks below go through Manager().
    runtime.RunFrames(2);
    EXPECT_FALSE(Manager().isBonusLevel);
    EXPECT_EQ(Manager().m_levelActive, regular);
    EXPECT_EQ(Manager().m_levelActive, 5);
}

TEST_F(BoostBonusTest, WinningABonusLevelThreeReloadsTheSceneUnlikeARegularLevelThree) {
    StartGame(3);
    // The regular pass has to come first: it stays in the game scene, which the bonus pass still
    // needs. The level is stored again on each pass because a win raises it.
    for (const bool bonus : {false, true}) {
        GameManager& m = Manager();
        if (bonus) ClickOffer("Play");
        Keys::Level.Set(3);
        m.LevelComplete();
        runtime.Frame();
        EXPECT_EQ(runtime.scenes().ActiveSceneIndex(), bonus ? kRestartScene : kGameScene) << bonus;
    }
}

TEST_F(BoostBonusTest, SkippingSetsTheSameRegularLevelUpAgainAndClearsAStrayRequest) {
    StartGame(6);
    GameManager& m = Manager();
    GameObject* regular = m.activeLevel.Get();
    GameConstants::bonusLevel = true;
    ClickOffer("Skip");
    EXPECT_FALSE(GameConstants::bonusLevel);
    EXPECT_FALSE(m.isBonusLevel);
    EXPECT_EQ(m.activeLevel.Get(), regular);
    EXPECT_TRUE(regular->ActiveSelf());
    EXPECT_FALSE(m.ui_BonusPlayUI->ActiveSelf());
    EXPECT_TRUE(m.ui_IncreaseSpeed->ActiveSelf()); // the level menu is back
    EXPECT_EQ(Keys::BonuslvlPlayed.Get(), 0);
}

// BonusOfferDue depends on its two counts alone, so no runtime is needed. At 8 won an offer is due
// when the last one came at 4 but not when it came at 8, and 0 won is not due although it is a
// multiple of four.
TEST(BonusOfferTurn, ComesAfterEveryFourthRegularLevelWonOncePerTurn) {
    struct Case {
        int won, lastOffered;
        bool due;
    };
    const Case cases[] = {{0, 0, false}, {3, 0, false}, {4, 0, true},  {4, 4, false},
                          {5, 4, false}, {8, 4, true},  {8, 8, false}, {12, 8, true}};
    for (const Case& c : cases)
        EXPECT_EQ(GameManager::BonusOfferDue(c.won, c.lastOffered), c.due) << c.won << " " << c.lastOffered;
}

// After the fourth regular level won the menu opens the offer; declined, it stays closed, also after a restart.
TEST_F(BoostBonusTest, TheLevelMenuOpensTheOfferOnItsTurnAndADeclineKeepsItClosed) {
    StartGame(5);
    GameManager& m = Manager();
    EXPECT_TRUE(m.ui_BonusPlayUI->ActiveSelf());
    EXPECT_TRUE(m.button_Bonus->ActiveSelf());
    // Stored when the offer opens, before it is answered. Level 5 means 4 won, so after the
    // restart 4 won against 4 offered is no longer due.
    EXPECT_EQ(Keys::BonusOffered.Get(), 4);
    ClickOffer("Skip");
    EXPECT_FALSE(m.ui_BonusPlayUI->ActiveSelf());
    EXPECT_FALSE(m.isBonusLevel);
    m.ReloadScene();
    ASSERT_TRUE(runtime.RunUntil([&] { return runtime.scenes().ActiveSceneIndex() == kRestartScene; }, 1.0));
    ASSERT_TRUE(runtime.RunUntil([&] { return runtime.scenes().ActiveSceneIndex() == kGameScene; }, 10.0));
    runtime.RunFrames(2);
    EXPECT_FALSE(Manager().ui_BonusPlayUI->ActiveSelf());
}

// Off its turn the offer waits for the menu's bonus button, which leads to a bonus level; its run starts
// under the bonus names only.
TEST_F(BoostBonusTest, TheBonusButtonOpensTheOfferAndTheBonusRunStartsAsABonus) {
    // Level 3 means 2 won, so the offer does not open by itself.
    StartGame(3);
    GameManager& m = Manager();
    EXPECT_FALSE(m.ui_BonusPlayUI->ActiveSelf());
    ASSERT_TRUE(m.button_Bonus->ActiveSelf());
    Click(m.button_Bonus);
    ASSERT_TRUE(m.ui_BonusPlayUI->ActiveSelf());
    ClickOffer("Play");
    ASSERT_TRUE(m.isBonusLevel);
    EXPECT_FALSE(m.button_Bonus->ActiveSelf()) << "no bonus button over a bonus level";
    m.OnLevelStarted();
    EXPECT_TRUE(Recorded("analytics event Bonus_Start Bonus_Level=3"));
    EXPECT_FALSE(Recorded("analytics event Level_Start Level=3"));
}

// Asking for the ad is not enough: with none to show the panel stays open for another try, and
// with one on screen the bonus waits for the reward.
TEST_F(BoostBonusTest, TheOfferStaysOpenWithoutAnAdAndPlaysTheBonusAfterOne) {
    StartGame(6);
    ClickOffer("WatchAd");
    EXPECT_TRUE(Manager().ui_BonusPlayUI->ActiveSelf());
    EXPECT_FALSE(Manager().isBonusLevel);

    LoadRewardedAd();
    ClickOffer("WatchAd");
    EXPECT_FALSE(Manager().isBonusLevel);
    WatchAd();
    EXPECT_TRUE(Manager().isBonusLevel);
    EXPECT_FALSE(Manager().ui_BonusPlayUI->ActiveSelf());
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

} // namespace
