/*
 * Drives the store panel inside a running game scene and checks what it shows, stores and charges.
 * Values that the launch must see are written to Keys before StartGame, the others before
 * OpenStore; the test then calls store methods or clicks buttons and reads back Keys, button
 * looks, log lines and analytics events. Ownership is a text with one character per item: the
 * item's number when owned, otherwise '0', with item 0 owned regardless. The expected chain code
 * is the item number less one, or 5 for item 0.
 */
#include "GameSceneTestSupport.h"

#include "content/Scenes.h"
#include "data/GameConstants.h"
#include "data/StoredKeys.h"
#include "meta/Store.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Transform.h"
#include "platform/animation/Animator.h"
#include "platform/services/ads/SimulatedAdNetwork.h"
#include "platform/services/analytics/AnalyticsSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "run/GameManager.h"
#include "services/Data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace platform;

namespace {

// The state of an item button, judged from its interactable flag, mark and lock together. Mixed
// covers every other combination, so a half-updated item fails a comparison instead of passing for
// a proper state.
enum class Look { Locked, Owned, Selected, Mixed };

// GoogleTest builds a new fixture for each test, so each has its own Runtime. The accessors follow
// GameManager::inst without a check and need StartGame first.
struct StoreTest : ::testing::Test {
    Runtime runtime;

    // The game scene at a level with the store button, with instant ads; `rewarded` says whether one loads.
    void StartGame(bool rewarded = false) {
        Keys::Level.Set(3);
        StartGameScene(runtime, rewarded);
    }
    void OpenStore() {
        Manager().ShowStore();
        runtime.Frame();
    }
    // Only lets time pass; the WatchVideo call before it makes the request. Ads are instant here,
    // so a tenth of a second is enough for the reward to arrive.
    void WatchRewardedAd() { runtime.RunSeconds(0.1); }

    GameManager& Manager() { return *GameManager::inst; }
    Store& TheStore() { return *Manager().ui_Store->GetComponent<Store>(); }
    GameObject& ItemOf(bool hand, int item) {
        return (hand ? TheStore().handItems : TheStore().shapeItems)->transform().GetChild(item).gameObject();
    }
    Look LookOf(bool hand, int item) {
        GameObject& object = ItemOf(hand, item);
        const bool interactable = object.GetComponent<Button>()->interactable;
        // Child 0 is the selection mark and child 2 the lock. ActiveSelf reads each object's own
        // flag, so the result does not depend on whether the item's tab is open.
        const bool mark = object.transform().GetChild(0).gameObject().ActiveSelf();
        const bool lock = object.transform().GetChild(2).gameObject().ActiveSelf();
        if (!interactable && lock && !mark) return Look::Locked;
        if (interactable && !lock && !mark) return Look::Owned;
        if (!interactable && !lock && mark) return Look::Selected;
        return Look::Mixed;
    }
    std::vector<Look> Looks(bool hand) {
        std::vector<Look> looks;
        for (int i = 0; i < Store::kItemCount; ++i)
            looks.push_back(LookOf(hand, i));
        return looks;
    }
    // A null reference counts as not shown, and so does an active object under an inactive parent.
    bool Shown(const ObjectRef& object) { return object && object->ActiveInHierarchy(); }
    Button& CashButton() { return *TheStore().CashButton->GetComponent<Button>(); }
    std::string PriceText() {
        return TheStore().CashButton->transform().GetChild(0).gameObject().GetComponent<Text>()->text;
    }
    // The hand items owned now that were not in `before`.
    std::vector<int> NewlyOwned(const std::string& before) {
        std::vector<int> added;
        const std::string now = Keys::Hands.Get();
        // Item 0 is skipped because its character stays '0' although it is owned. Going from
        // 012000 to 012040 gives {4}.
        for (int i = 1; i < Store::kItemCount; ++i)
            if (now[i] != '0' && before[i] == '0') added.push_back(i);
        return added;
    }
    static std::vector<std::string> LinesAt(LogLevel level) {
        std::vector<std::string> lines;
        for (const LogLine& line : Log::Captured())
            if (line.level == level) lines.push_back(line.text);
        return lines;
    }
    bool HasEvent(std::string_view fragment) {
        const auto lines = AnalyticsControl().recorder().Lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
    }
};

constexpr Look L = Look::Locked, O = Look::Owned, S = Look::Selected;

TEST_F(StoreTest, FreshInstallOwnsEveryShapeAndHandItemZeroAndOffersTheFirstPrice) {
    StartGame();
    OpenStore();
    Store& store = TheStore();
    EXPECT_TRUE(store.showingHands);
    EXPECT_TRUE(Shown(store.handItems));
    EXPECT_FALSE(Shown(store.shapeItems));
    EXPECT_EQ(Looks(true), (std::vector<Look>{S, L, L, L, L, L}));
    EXPECT_EQ(store.tempList, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(PriceText(), GameManager::ScoreShow(1500));
    EXPECT_FALSE(CashButton().interactable) << "100 coins do not pay 1500";
    EXPECT_TRUE(Shown(store.FreeButton));
    EXPECT_EQ(Keys::Hand.Get(), 5);
    EXPECT_TRUE(store.ui_ShowHand3D->transform().GetChild(0).gameObject().ActiveSelf());
    EXPECT_FALSE(Shown(store.ui_useNowPanel));
    EXPECT_FALSE(Shown(store.ui_tutorialPanel));

    store.ShowShapePanel();
    EXPECT_EQ(Looks(false), (std::vector<Look>{S, O, O, O, O, O}));
    EXPECT_EQ(Keys::Shape.Get(), 5);
    EXPECT_FALSE(Shown(store.CashButton)) << "nothing is left to unlock among the shapes";
    EXPECT_FALSE(Shown(store.FreeButton));
    // The streamed front() is evaluated only when the check fails, so it is not called on an empty
    // vector.
    EXPECT_TRUE(LinesAt(LogLevel::Error).empty()) << LinesAt(LogLevel::Error).front();
}

TEST_F(StoreTest, AnUnlockOwnsTheItemDrawsTheNextTargetAndRestartsTheUnlockProgress) {
    StartGame(true);
    Data::servicesLoaded = true;
    // Progress starts away from 1.0, so the 1.0 expected below must come from the unlock.
    Keys::Render.Set(0.4f);
    OpenStore();
    Store& store = TheStore();
    store.WatchVideo(3);
    WatchRewardedAd();

    EXPECT_EQ(Keys::Hands.Get(), "000300");
    const int next = Keys::UnlockHandIndex.Get();
    // The next target is stored as the item number less one. With item 3 owned, items 1, 2, 4 and
    // 5 are left, so 0, 1, 3 and 4 are all valid draws.
    EXPECT_TRUE(next == 0 || next == 1 || next == 3 || next == 4) << next;
    EXPECT_FLOAT_EQ(Keys::Render.Get(), 1.0f);
    EXPECT_EQ(Keys::ShapePrice.Get(), 2) << "an ad unlock raises the coin price too";
    EXPECT_TRUE(Shown(store.ui_useNowPanel));
    EXPECT_FALSE(Shown(store.ui_Show3D));
    EXPECT_EQ(store.ui_useNowImage->sprite, "Hand3");
    EXPECT_TRUE(store.ui_useHand3D->transform().GetChild(3).gameObject().ActiveSelf());
    // Unlocking does not select: item 3 stays Owned until UseDonut makes it Selected.
    EXPECT_EQ(LookOf(true, 3), O);
    EXPECT_TRUE(HasEvent("Shape_Unlock: Claimed: WithAd"));

    store.UseDonut();
    EXPECT_FALSE(Shown(store.ui_useNowPanel));
    EXPECT_EQ(Keys::SelectedHand.Get(), 3);
    EXPECT_EQ(Keys::Hand.Get(), 2);
    EXPECT_EQ(Keys::CanShowTutorial.Get(), 0);
    EXPECT_EQ(Looks(true), (std::vector<Look>{O, L, L, S, L, L}));
}

// ShapePrice counts the unlocks and sets the price, and an ad moves it on without taking coins.
// Here 1500 is paid at 1, an ad covers 2, priced 2500, and 3000 is paid at 3, which leaves it at
// 4. At 12 the price is 25000 and the count stops rising.
TEST_F(StoreTest, PricesRiseWithEveryUnlockWhetherPaidWithCoinsOrAnAdAndStopAtTheTwelfth) {
    StartGame(true);
    Keys::Coins.Set(100000);
    OpenStore();
    Store& store = TheStore();
    store.UnlockWithCash();
    EXPECT_EQ(Keys::Coins.Get(), 100000 - 1500);
    EXPECT_EQ(PriceText(), GameManager::ScoreShow(2500));
    // Each unlock is followed by SkipUse or UseDonut, because requests are ignored while the
    // use-now panel is shown.
    store.SkipUse();
    store.WatchVideo(0);
    WatchRewardedAd();
    EXPECT_EQ(Keys::Coins.Get(), 100000 - 1500);
    store.UseDonut();
    store.UnlockWithCash();
    EXPECT_EQ(Keys::Coins.Get(), 100000 - 1500 - 3000);
    EXPECT_EQ(Keys::ShapePrice.Get(), 4);
    // NewlyOwned leaves out item 0, so three new items mean that WatchVideo(0) also unlocked one
    // of items 1 to 5.
    EXPECT_EQ(NewlyOwned("000000").size(), 3u);

    store.SkipUse();
    Keys::ShapePrice.Set(12);
    store.ShowHandPanel();
    store.UnlockWithCash();
    EXPECT_EQ(Keys::Coins.Get(), 100000 - 4500 - 25000);
    EXPECT_EQ(Keys::ShapePrice.Get(), 12);
}

// An ad is loaded and the coins would cover another unlock, so neither explains why the second
// requests change nothing.
TEST_F(StoreTest, AnUnlockWhileTheUseNowPanelIsShownIsIgnored) {
    StartGame(true);
    Keys::Coins.Set(100000);
    OpenStore();
    Store& store = TheStore();
    store.UnlockWithCash();
    ASSERT_TRUE(Shown(store.ui_useNowPanel));
    const std::string owned = Keys::Hands.Get();
    store.UnlockWithCash();
    store.WatchVideo(5);
    WatchRewardedAd();
    EXPECT_EQ(Keys::Coins.Get(), 100000 - 1500);
    EXPECT_EQ(Keys::Hands.Get(), owned);
    EXPECT_EQ(Keys::ShapePrice.Get(), 2);
}

// The ignored requests leave the unlocked item the one Use puts on the chain, whatever they would have drawn.
TEST_F(StoreTest, UseAfterIgnoredUnlocksSelectsTheItemJustUnlocked) {
    StartGame(true);
    Keys::Coins.Set(1000000);
    OpenStore();
    Store& store = TheStore();
    // Item 0 is owned from the start, so five rounds unlock everything else. In the last round the
    // extra requests also find nothing locked.
    for (int round = 0; round < Store::kItemCount - 1; ++round) {
        SCOPED_TRACE("unlock " + std::to_string(round + 1));
        const std::string before = Keys::Hands.Get();
        store.UnlockWithCash();
        const std::vector<int> unlocked = NewlyOwned(before);
        ASSERT_EQ(unlocked.size(), 1u);
        for (int i = 0; i < 3; ++i) {
            store.UnlockWithCash();
            store.WatchVideo(1);
            WatchRewardedAd();
        }
        store.UseDonut();
        EXPECT_EQ(Keys::SelectedHand.Get(), unlocked.front());
        EXPECT_NE(Keys::Hands.Get()[static_cast<std::size_t>(Keys::SelectedHand.Get())], '0');
    }
}

// Covers three refusals: 1000 coins against a price of 1500, no ad to show, and nothing locked
// despite plenty of coins. UnlockWithCash is called directly, so the method itself must refuse,
// not just the disabled button.
TEST_F(StoreTest, RequestsThatCannotBePaidOrFindNothingLockedChangeNothing) {
    StartGame();
    Keys::Coins.Set(1000);
    OpenStore();
    Store& store = TheStore();
    EXPECT_FALSE(CashButton().interactable);
    store.UnlockWithCash();
    store.WatchVideo(3); // no ad to show
    EXPECT_EQ(Keys::Coins.Get(), 1000);
    EXPECT_EQ(Keys::Hands.Get(), "000000");
    EXPECT_EQ(Keys::ShapePrice.Get(), 1);
    EXPECT_FALSE(Shown(store.ui_useNowPanel));

    Keys::Hands.Set("012345");
    Keys::Coins.Set(100000);
    store.ShowHandPanel();
    EXPECT_TRUE(store.tempList.empty());
    EXPECT_FALSE(Shown(store.CashButton));
    EXPECT_FALSE(Shown(store.FreeButton));
    store.UnlockWithCash();
    EXPECT_EQ(Keys::Coins.Get(), 100000);
    EXPECT_FALSE(Shown(store.ui_useNowPanel));
}

// A selected button cannot be clicked and item 0 starts selected, so each kind clicks another item
// before item 0. Hand 2 stores code 1, then hand 0 stores code 5.
TEST_F(StoreTest, SelectingAnItemByItsButtonStoresItAndTheChainCode) {
    struct Case {
        bool hand;
        int item;
        int code;
    };
    StartGame();
    Keys::Hands.Set("012345");
    OpenStore();
    for (const Case c : {Case{true, 2, 1}, Case{true, 0, 5}, Case{false, 4, 3}, Case{false, 0, 5}}) {
        SCOPED_TRACE(testing::Message() << (c.hand ? "hand " : "shape ") << c.item);
        if (c.hand != TheStore().showingHands) c.hand ? TheStore().ShowHandPanel() : TheStore().ShowShapePanel();
        ASSERT_TRUE(ItemOf(c.hand, c.item).GetComponent<Button>()->Click());
        EXPECT_EQ((c.hand ? Keys::SelectedHand : Keys::SelectedShape).Get(), c.item);
        EXPECT_EQ((c.hand ? Keys::Hand : Keys::Shape).Get(), c.code);
        std::vector<Look> expected(Store::kItemCount, O);
        expected[c.item] = S;
        EXPECT_EQ(Looks(c.hand), expected);
        EXPECT_TRUE((c.hand ? TheStore().ui_ShowHand3D : TheStore().ui_ShowImage3D)
                        ->transform()
                        .GetChild(c.item)
                        .gameObject()
                        .ActiveSelf());
    }
    EXPECT_TRUE(LinesAt(LogLevel::Error).empty()) << LinesAt(LogLevel::Error).front();
}

// The text 012000 owns items 1 and 2. Item 2 is clicked before the unlock, so SkipUse must leave
// item 2 and its code 1 in place instead of the new item.
TEST_F(StoreTest, KeepingTheOldItemAfterAnUnlockKeepsTheOneChosenLast) {
    StartGame();
    Keys::Hands.Set("012000");
    Keys::Coins.Set(100000);
    OpenStore();
    ASSERT_TRUE(ItemOf(true, 2).GetComponent<Button>()->Click());
    TheStore().UnlockWithCash();
    ASSERT_EQ(NewlyOwned("012000").size(), 1u);
    TheStore().SkipUse();
    EXPECT_EQ(Keys::SelectedHand.Get(), 2);
    EXPECT_EQ(Keys::Hand.Get(), 1);
    EXPECT_EQ(LookOf(true, 2), S);
}

// A stored ownership text and the items that must count as locked once it is read.
struct MalformedCase {
    const char* stored;
    std::vector<int> locked;
};

class MalformedOwnershipTest : public StoreTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedOwnershipTest, OpensThePanelOwningWhatTheTextSaysAndWritesItBackWellFormed) {
    StartGame();
    Keys::Hands.Set(GetParam().stored);
    Keys::Coins.Set(100000);
    OpenStore();
    Store& store = TheStore();
    EXPECT_TRUE(LinesAt(LogLevel::Error).empty()) << LinesAt(LogLevel::Error).front();
    EXPECT_FALSE(LinesAt(LogLevel::Warning).empty());
    EXPECT_EQ(store.tempList, GetParam().locked);
    EXPECT_EQ(LookOf(true, 0), S);
    for (const int item : GetParam().locked)
        EXPECT_EQ(LookOf(true, item), L) << item;

    // Claiming item 0, which is owned already, forces the text to be written. Parsing and encoding
    // that text again must reproduce it exactly.
    store.UpdateUnlockedHands(0);
    const std::string written = Keys::Hands.Get();
    EXPECT_EQ(written, Store::EncodeOwned(Store::ParseOwned(written)));
    EXPECT_EQ(written.size(), 6u);
}

// A position is owned when it holds a nonzero digit, even the wrong one: 000900 owns item 3 and
// 111111 owns everything. Other characters and missing positions count as locked, so 0x2y4z leaves
// 1, 3 and 5. Characters past the sixth are ignored.
INSTANTIATE_TEST_SUITE_P(Texts, MalformedOwnershipTest,
                         ::testing::Values(MalformedCase{"", {1, 2, 3, 4, 5}}, MalformedCase{"01", {2, 3, 4, 5}},
                                           MalformedCase{"0x2y4z", {1, 3, 5}}, MalformedCase{"000900", {1, 2, 4, 5}},
                                           MalformedCase{"0123456789", {}}, MalformedCase{"-1-2-3", {2, 4}},
                                           MalformedCase{"111111", {}}));

// The text is emptied before the launch and may cause exactly one warning. The unchanged 4321
// coins show that restoring the shapes does not reset other stored values.
TEST_F(StoreTest, AnEmptyShapesTextAtLaunchOwnsEveryShapeAgain) {
    Keys::Shapes.Set("");
    Keys::Coins.Set(4321);
    StartGame();
    TheStore().showingHands = false;
    OpenStore();
    EXPECT_EQ(LinesAt(LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(TheStore().tempList.empty());
    EXPECT_EQ(Looks(false), (std::vector<Look>{S, O, O, O, O, O}));
    EXPECT_EQ(Keys::Shapes.Get(), "012345");
    EXPECT_EQ(Keys::Coins.Get(), 4321);
}

// Without OpenStore, the update methods cannot rely on anything the panel fills in when it opens.
// Claiming item 4 turns 002000 into 002040; items 1, 3 and 5 remain, so the next target is 0, 2 or
// 4.
TEST_F(StoreTest, AClaimBeforeTheStoreWasEverOpenedKeepsEarlierUnlocks) {
    StartGame();
    Keys::Hands.Set("002000");
    TheStore().UpdateUnlockedHands(4);
    EXPECT_EQ(Keys::Hands.Get(), "002040");
    const int next = Keys::UnlockHandIndex.Get();
    EXPECT_TRUE(next == 0 || next == 2 || next == 4) << next;
    TheStore().UpdateUnlockedShapes(0);
    EXPECT_EQ(Keys::Shapes.Get(), "012345");
    EXPECT_EQ(Keys::UnlockIndex.Get(), 5) << "no shape is left to offer";
}

// The flag must be stored before the launch, and 2000 coins cover the first price of 1500, leaving
// 500. The close button works only after the unlock and UseDonut, when the cash button is disabled
// in turn.
TEST_F(StoreTest, TheTutorialOpensTheHandTabLeadsToTheUnlockThenToTheCloseButton) {
    Keys::StoreTutorial.Set(1);
    Keys::Coins.Set(2000);
    StartGame();
    ASSERT_TRUE(Manager().showTutorial);
    // Starting from the shape tab proves that the tutorial, not the default, opens the hand tab.
    TheStore().showingHands = false;
    OpenStore();
    Store& store = TheStore();
    EXPECT_TRUE(store.showingHands);
    EXPECT_TRUE(Shown(store.ui_tutorialPanel));
    EXPECT_FALSE(store.TutorialCloseButton->interactable);

    ASSERT_TRUE(store.TutorialCashButton->Click());
    EXPECT_EQ(Keys::Coins.Get(), 500);
    EXPECT_EQ(Keys::StoreTutorial.Get(), 0);
    EXPECT_TRUE(Shown(store.ui_useNowPanel));
    store.UseDonut();
    EXPECT_TRUE(Shown(store.ui_tutorialPanel));
    EXPECT_TRUE(store.TutorialCloseButton->interactable);
    EXPECT_FALSE(store.TutorialCashButton->interactable);
    EXPECT_TRUE(store.HandAnimator->GetBool("HandOut"));

    ASSERT_TRUE(store.TutorialCloseButton->Click());
    EXPECT_FALSE(Shown(Manager().ui_Store));
    EXPECT_FALSE(Manager().showTutorial);
}

} // namespace
