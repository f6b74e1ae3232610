/*
 * Drives the unlock panel, whose exits lead to the next level, and checks its progress bar, bonus
 * marker, claim window and choice of target. Keys::Render holds the part still missing: 1.0 means
 * nothing is done and zero or less means complete, while the text shows the percentage done. A
 * visit lowers it by about 0.39; with a rewarded ad loaded, a marker then swings until the ad
 * button stops it, and a complete item opens the claim window instead. Targets 0 to 4 stand for
 * items 1 to 5, and 5 means that kind is finished.
 */
#include "GameSceneTestSupport.h"

#include "content/Scenes.h"
#include "data/GameConstants.h"
#include "data/StoredKeys.h"
#include "meta/UnlockShape.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Transform.h"
#include "platform/services/ads/SimulatedAdNetwork.h"
#include "platform/services/analytics/AnalyticsSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "run/GameManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace platform;

namespace {

// The helpers follow GameManager::inst without a check, so StartGame must come first. Panel()
// looks the component up again on each call.
struct UnlockShapeTest : ::testing::Test {
    Runtime runtime;

    // The game scene with instant ads; `rewarded` says whether a rewarded ad loads (and is then watched to the end).
    void StartGame(bool rewarded) { StartGameScene(runtime, rewarded); }

    GameManager& Manager() { return *GameManager::inst; }
    UnlockShape& Panel() { return *Manager().ui_unlockShape->GetComponent<UnlockShape>(); }
    Image& Render() { return *Panel().renderImage; }
    std::string BarText() { return Panel().shapePercentText->text; }
    bool Shown(const ObjectRef& object) { return object && object->ActiveInHierarchy(); }
    bool ClaimShown() { return Shown(Panel().ui_ClaimPanel); }
    Button& AdButton() { return *Panel().unlockButton->GetComponent<Button>(); }
    // The visit's progress animation: ends once the skip control shows.
    void RunProgress() {
        ASSERT_TRUE(runtime.RunUntil([&] { return Shown(Panel().skipButton); }, 5.0));
    }
    bool HasEvent(std::string_view fragment) {
        const auto lines = AnalyticsControl().recorder().Lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
    }
};

// From 1.0 down to the floor of 0.61 is 0.39, or 26 steps of 0.015. Float rounding can add one
// more step, so the final value may lie anywhere from about 0.595 to 0.61.
TEST_F(UnlockShapeTest, FirstVisitTargetsTheFirstHandAndRisesToThirtyNinePercentInStepsOfOneAndAHalf) {
    StartGame(false);
    Manager().ShowUnlockPanel();
    UnlockShape& panel = Panel();
    EXPECT_EQ(panel.Image3D, panel.Hand3D);
    EXPECT_EQ(panel.shapeIndex, 0);
    EXPECT_EQ(Render().sprite, "Render_00");
    EXPECT_EQ(panel.shapeImage->sprite, "HandBorder_00");
    EXPECT_EQ(BarText(), "0%");
    EXPECT_FALSE(Shown(panel.skipButton));
    EXPECT_FALSE(Shown(panel.unlockButton));

    // Starts with the value before the first frame so that the first step is measured too.
    std::vector<float> fills{Render().fillAmount};
    while (!Shown(panel.skipButton) && fills.size() < 200) {
        runtime.Frame();
        if (Render().fillAmount != fills.back()) fills.push_back(Render().fillAmount);
    }
    ASSERT_GE(fills.size(), 20u);
    for (std::size_t i = 1; i < fills.size(); ++i)
        EXPECT_NEAR(fills[i - 1] - fills[i], 0.015f, 1e-4f) << i;
    EXPECT_NEAR(Keys::Render.Get(), 0.61f, 0.0151f);
    EXPECT_LE(Keys::Render.Get(), 0.61f + 1e-5f);
    EXPECT_EQ(panel.buttonPercenttext->text, BarText());
    EXPECT_TRUE(Shown(panel.unlockButton));
    // No rewarded ad: no bonus window, and nothing to claim yet.
    EXPECT_FALSE(panel.startLine->gameObject().ActiveSelf());
    EXPECT_FALSE(ClaimShown());
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// The visit stops at zero instead of going the full 0.39 down. Twenty steps of 0.015 use up the
// 0.3, and rounding may carry the last step below zero by less than one step; the text still reads
// 100%.
TEST_F(UnlockShapeTest, ThirtyPercentLeftFillsTheBarAndOpensTheClaimInTheSameVisit) {
    StartGame(false);
    Keys::Render.Set(0.3f);
    Manager().ShowUnlockPanel();
    RunProgress();
    UnlockShape& panel = Panel();
    EXPECT_LE(Keys::Render.Get(), 0.0f);
    EXPECT_GT(Keys::Render.Get(), -0.015f);
    EXPECT_EQ(BarText(), "100%");
    EXPECT_TRUE(ClaimShown());
    EXPECT_EQ(panel.claimImage->sprite, "Render_00");
    EXPECT_TRUE(panel.Image3D->transform().GetChild(0).gameObject().ActiveSelf());
    EXPECT_FALSE(panel.startLine->gameObject().ActiveSelf());
    EXPECT_EQ(panel.startLine->anchoredPosition.y, 0.0f);
    EXPECT_EQ(panel.endLine->anchoredPosition, panel.startLine->anchoredPosition);
}

TEST_F(UnlockShapeTest, TheBonusMarkerSwingsNineteenPointsFurtherAndItsUpSweepReadsOnePointLess) {
    StartGame(true);
    Manager().ShowUnlockPanel();
    RunProgress();
    UnlockShape& panel = Panel();
    const float start = Keys::Render.Get();
    ASSERT_NEAR(start, 0.61f, 0.0151f);
    // Each percent is 6.6 units high, with 50% at height 0: 39% lies at 39 * 6.6 - 330 = -72.6.
    // The end line is 132 units, or 20 percent, above the start line, and the text sits halfway at
    // 66.
    const float startHeight = (100.0f - start * 100.0f) * 6.6f - 330.0f;
    EXPECT_TRUE(panel.startLine->gameObject().ActiveSelf());
    EXPECT_NEAR(panel.startLine->anchoredPosition.y, startHeight, 1e-3f);
    EXPECT_NEAR(panel.endLine->anchoredPosition.y, startHeight + 132.0f, 1e-3f);
    EXPECT_NEAR(panel.shapePercentText->gameObject().GetComponent<RectTransform>()->anchoredPosition.y,
                startHeight + 66.0f, 1e-3f);

    // Texts seen for each fill value, on the way down and on the way up.
    std::map<int, std::set<std::string>> down, up;
    float last = Render().fillAmount;
    bool goingUp = false;
    std::set<std::string> shown;
    for (int frame = 0; frame < 240; ++frame) {
        runtime.Frame();
        const float fill = Render().fillAmount;
        if (fill == last) continue;
        // Up and down describe the fill value, so the percentage shown falls while goingUp is
        // true.
        goingUp = fill > last;
        (goingUp ? up : down)[static_cast<int>(std::lround(fill * 1000.0f))].insert(BarText());
        shown.insert(BarText());
        last = fill;
    }
    ASSERT_FALSE(up.empty());
    int compared = 0;
    // Sweeps are matched by fill rounded to thousandths, since repeated float steps need not give
    // equal values. A fill that reads 50% on the way down must read 49% on the way up.
    for (const auto& [fill, texts] : up) {
        auto same = down.find(fill);
        if (same == down.end()) continue;
        const int downPercent = std::stoi(*same->second.begin());
        EXPECT_EQ(*texts.begin(), std::to_string(downPercent - 1) + "%") << fill;
        ++compared;
    }
    // Without enough shared fill values the loop above would pass while proving little.
    EXPECT_GT(compared, 5);
    // The visit lands at about 39 percent (the first step at or below its floor); the marker swings 19 further.
    const long low = std::lround(100.0f - start * 100.0f) - 1; // the up sweep's top reads one less
    // A start of 0.61 gives a range of 38 to 58. One step lower, at 0.595, it ends at 59 or 60
    // depending on rounding, which is why the limit below is 60.
    const long high = std::lround(100.0f - (start - 0.19f) * 100.0f);
    EXPECT_GE(low, 38);
    EXPECT_LE(high, 60);
    for (const std::string& text : shown) {
        EXPECT_GE(std::stoi(text), low) << text;
        EXPECT_LE(std::stoi(text), high) << text;
    }
    EXPECT_TRUE(shown.contains(std::to_string(high - 1) + "%"));
}

TEST_F(UnlockShapeTest, StoppingTheMarkerAtFiftyPercentAndWatchingTheAdKeepsHalfAndMovesOn) {
    StartGame(true);
    Manager().ShowUnlockPanel();
    RunProgress();
    // The marker starts near 39% and first reaches 50% while the fill is falling, where the text
    // has no one-point offset. The fill is therefore within about half a point of 0.5.
    ASSERT_TRUE(runtime.RunUntil([&] { return BarText() == "50%"; }, 5.0));
    const float shownAtPress = Render().fillAmount;
    ASSERT_TRUE(UiSystem::Click(AdButton()));
    EXPECT_FALSE(AdButton().interactable);
    // Read after the click, so the wait below passes only if the level changes in a later frame.
    const int level = Manager().m_currentLevel;
    ASSERT_TRUE(runtime.RunUntil([&] { return Manager().m_currentLevel != level; }, 5.0));
    EXPECT_EQ(Keys::Render.Get(), shownAtPress);
    EXPECT_NEAR(Keys::Render.Get(), 0.5f, 0.0051f);
    EXPECT_EQ(Manager().m_currentLevel, level + 1);
    EXPECT_FALSE(Shown(Manager().ui_unlockShape));
    EXPECT_TRUE(HasEvent("Shape_Unlock: Claimed: Percent"));

    // The next visit offers the bonus again.
    Manager().ShowUnlockPanel();
    EXPECT_TRUE(AdButton().interactable);
    EXPECT_FALSE(Panel().m_stop);
}

// With no ad, the press still stops the marker and disables the button but gains nothing. Progress
// stays where the visit left it, and the level advances only through the skip control.
TEST_F(UnlockShapeTest, WithoutARewardedAdTheAdButtonOnlyStopsAndTheSkipControlLeaves) {
    StartGame(false);
    Manager().ShowUnlockPanel();
    RunProgress();
    const float kept = Keys::Render.Get();
    ASSERT_TRUE(UiSystem::Click(AdButton()));
    runtime.RunSeconds(2.0);
    EXPECT_TRUE(Panel().m_stop);
    EXPECT_FALSE(AdButton().interactable);
    EXPECT_EQ(Keys::Render.Get(), kept);
    EXPECT_TRUE(Shown(Manager().ui_unlockShape));

    const int level = Manager().m_currentLevel;
    ASSERT_TRUE(UiSystem::Click(*Panel().skipButton->GetComponent<Button>()));
    EXPECT_EQ(Manager().m_currentLevel, level + 1);
    EXPECT_EQ(Keys::Render.Get(), kept);
}

TEST_F(UnlockShapeTest, AnAdClosedBeforeItsRewardChangesNothing) {
    StartGame(true);
    SimulatedAds().SetShowOutcome(AdFormat::Rewarded, AdShowOutcome::CloseEarly);
    Manager().ShowUnlockPanel();
    RunProgress();
    const float kept = Keys::Render.Get();
    const int level = Manager().m_currentLevel;
    ASSERT_TRUE(UiSystem::Click(AdButton()));
    runtime.RunSeconds(2.0);
    EXPECT_EQ(Keys::Render.Get(), kept);
    EXPECT_FALSE(AdButton().interactable);
    EXPECT_EQ(Manager().m_currentLevel, level);

    // Hiding the panel allows a new visit, and a progress of zero makes that visit open the claim
    // at once. The first ad has been used, so another must load before the second try.
    Manager().ui_unlockShape->SetActive(false);
    Keys::Render.Set(0.0f);
    ASSERT_TRUE(runtime.RunUntil([] { return GameConstants::isRewardedAdReady; }, 5.0));
    Manager().ShowUnlockPanel();
    ASSERT_TRUE(UiSystem::Click(*Panel().ui_ClaimPanel->transform().GetChild(2).gameObject().GetComponent<Button>()));
    runtime.RunSeconds(2.0);
    EXPECT_EQ(Keys::Hands.Get(), "000000");
    EXPECT_EQ(Keys::Render.Get(), 0.0f);
    EXPECT_TRUE(ClaimShown());
    EXPECT_EQ(Manager().m_currentLevel, level);
    EXPECT_FALSE(HasEvent("Shape_Unlock"));
    const auto& journal = SimulatedAds().Journal();
    // Two show calls prove that both presses started an ad, so the unchanged values come from the
    // early close and not from a missing ad.
    EXPECT_EQ(
        std::count_if(journal.begin(), journal.end(),
                      [](const AdJournalEntry& entry) { return entry.isCall && entry.what == "ShowAd rewarded"; }),
        2);
}

struct TargetCase {
    int shapeIndex, handIndex, unlockingHand;
    bool hand;           // the target shown is a hand
    int index;           // its target index
    int storedUnlocking; // "UnlockingHand" afterwards
};

// UnlockingHand is 1 for hands and 0 for shapes. With {5, 2, 0} the shapes are finished, so hand 2
// is shown and 1 is stored; with {1, 4, 0} both kinds have targets, so shape 1 stays.
TEST_F(UnlockShapeTest, TheTargetSwitchesKindOnlyWhenItsOwnKindIsDone) {
    StartGame(false);
    const TargetCase cases[] = {
        {5, 2, 0, true, 2, 1},  // shapes done: hands
        {3, 5, 1, false, 3, 0}, // hands done: shapes
        {6, 6, 1, true, 0, 1},  // nothing stored: the first hand
        {1, 4, 0, false, 1, 0}, // both left: the kind stays
    };
    for (const TargetCase& c : cases) {
        Keys::UnlockIndex.Set(c.shapeIndex);
        Keys::UnlockHandIndex.Set(c.handIndex);
        Keys::UnlockingHand.Set(c.unlockingHand);
        Manager().ShowUnlockPanel();
        UnlockShape& panel = Panel();
        EXPECT_EQ(panel.Image3D, c.hand ? panel.Hand3D : panel.Shape3D) << c.shapeIndex << c.handIndex;
        EXPECT_EQ(panel.shapeIndex, c.index) << c.shapeIndex << c.handIndex;
        EXPECT_EQ(Render().sprite, "Render_0" + std::to_string(c.index));
        EXPECT_EQ(Keys::UnlockingHand.Get(), c.storedUnlocking);
        Manager().ui_unlockShape->SetActive(false);
    }
}

// No frame runs between the call and the checks, so ShowUnlockPanel itself must advance the level
// and leave the panel hidden.
TEST_F(UnlockShapeTest, WithBothKindsDoneThePanelGoesStraightToTheNextLevel) {
    StartGame(false);
    Keys::UnlockIndex.Set(5);
    Keys::UnlockHandIndex.Set(5);
    const int level = Manager().m_currentLevel;
    Manager().ShowUnlockPanel();
    EXPECT_EQ(Manager().m_currentLevel, level + 1);
    EXPECT_FALSE(Shown(Manager().ui_unlockShape));
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// The number in the picture name decides the result: Render_03 is item 4, so 000000 becomes 000040
// and the chain code is 3.
struct ClaimCase {
    bool hand;
    const char* picture;
    const char* ownedBefore;
    int chainCode;
    const char* ownedAfter;
};

TEST_F(UnlockShapeTest, AClaimOwnsTheItemOfItsPictureSetsTheChainCodeAndRestartsTheCount) {
    StartGame(true);
    // In the Picture row the code must end at 5 although the row before left it at 0. That claim
    // still advances the level and restarts the progress.
    const ClaimCase cases[] = {
        {true, "Render_03", "000000", 3, "000040"},
        {true, "Render_00", "000300", 0, "010300"}, // earlier unlocks survive a store never opened
        {true, "Picture", "000300", 5, "000300"},   // an unknown picture claims nothing
        {false, "Render_01", "010345", 1, "012345"},
    };
    for (const ClaimCase& c : cases) {
        ASSERT_TRUE(runtime.RunUntil([] { return GameConstants::isRewardedAdReady; }, 5.0));
        (c.hand ? Keys::Hands : Keys::Shapes).Set(c.ownedBefore);
        Keys::UnlockingHand.Set(c.hand ? 1 : 0);
        // Earlier claims may have drawn other targets. With both indices at 0 neither kind counts
        // as finished, so UnlockingHand alone decides which is shown.
        Keys::UnlockIndex.Set(0);
        Keys::UnlockHandIndex.Set(0);
        Keys::Render.Set(0.0f);
        Keys::CanShowTutorial.Set(1);
        Manager().ShowUnlockPanel();
        ASSERT_TRUE(ClaimShown()) << c.picture;
        // Replaced after the panel has chosen target 0, so the result shows that a claim follows
        // the displayed picture and not the stored index.
        Render().sprite = c.picture;
        const int level = Manager().m_currentLevel;
        ASSERT_TRUE(
            UiSystem::Click(*Panel().ui_ClaimPanel->transform().GetChild(2).gameObject().GetComponent<Button>()));
        ASSERT_TRUE(runtime.RunUntil([&] { return Manager().m_currentLevel != level; }, 5.0)) << c.picture;
        EXPECT_EQ((c.hand ? Keys::Hand : Keys::Shape).Get(), c.chainCode) << c.picture;
        EXPECT_EQ((c.hand ? Keys::Hands : Keys::Shapes).Get(), c.ownedAfter) << c.picture;
        EXPECT_EQ(Keys::Render.Get(), 1.0f);
        EXPECT_EQ(Keys::CanShowTutorial.Get(), 0);
    }
    EXPECT_TRUE(HasEvent("Shape_Unlock: Claimed: Shape"));
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// A progress just below zero counts as complete, since the stepping can end there. Child 3 of the
// claim panel gives the item up: ownership stays as it was, progress returns to 1.0 and both
// targets are drawn again, with any hand from 0 to 4 accepted, the abandoned 2 included.
TEST_F(UnlockShapeTest, LeavingACompleteItemUnclaimedGivesItUpAndNewTargetsCanBeDrawn) {
    StartGame(false);
    Keys::Render.Set(-0.01f);
    Keys::UnlockHandIndex.Set(2);
    Manager().ShowUnlockPanel();
    ASSERT_TRUE(ClaimShown());
    const int level = Manager().m_currentLevel;
    ASSERT_TRUE(UiSystem::Click(*Panel().ui_ClaimPanel->transform().GetChild(3).gameObject().GetComponent<Button>()));
    EXPECT_EQ(Manager().m_currentLevel, level + 1);
    EXPECT_EQ(Keys::Render.Get(), 1.0f);
    EXPECT_EQ(Keys::Hands.Get(), "000000");
    EXPECT_EQ(Keys::UnlockIndex.Get(), 5); // every shape is owned from the start
    EXPECT_GE(Keys::UnlockHandIndex.Get(), 0);
    EXPECT_LE(Keys::UnlockHandIndex.Get(), 4);
}

} // namespace
