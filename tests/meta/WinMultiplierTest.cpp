/*
 * Plays the win screen of a started game scene and checks what each choice pays, when it pays, and
 * what the player sees, hears and feels meanwhile. A test opens the screen through Win, presses
 * controls by name through Click, moves time on with the runtime, and then reads coins, flying
 * icons, confetti and the unlock panel. Coins are compared with the amount read at the start,
 * since one test may win several levels. The zone table at the top needs no scene. The pacing test
 * at the end switches the panel on directly, so that it counts showings and not wins.
 */
#include "GameSceneTestSupport.h"

#include "content/Scenes.h"
#include "data/GameConstants.h"
#include "data/StoredKeys.h"
#include "meta/AddedSounds.h"
#include "meta/SoundManager.h"
#include "meta/WinMultiplier.h"
#include "meta/WinPointerCurved.h"
#include "platform/Application.h"
#include "platform/Haptics.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/graphics/ParticlePool.h"
#include "platform/services/ads/SimulatedAdNetwork.h"
#include "platform/services/analytics/AnalyticsSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "run/GameManager.h"
#include "run/SnakeController.h"
#include "services/AdsManager.h"
#include "services/Data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Holds the runtime for the whole test and looks up the manager and the screen afresh on each
// call. Both lookups go through GameManager::inst, so they are of use only once SetUp has started
// the scene.
struct WinMultiplierTest : ::testing::Test {
    Runtime runtime;

    void SetUp() override { StartGameSceneWithServices(runtime); }
    GameManager& Manager() { return *GameManager::inst; }
    WinMultiplier& Screen() { return *Manager().ui_winMultiplier->GetComponent<WinMultiplier>(); }

    // The level won with `cash`, the screen shown and its first frames run.
    WinMultiplier& Win(int cash) {
        // The cash is set before the screen is opened, because the opening screen takes its amount
        // from it: Win(40) shows 40 as the current coins.
        SnakeController::m_cash = cash;
        Manager().ScoreMultiplier();
        runtime.RunFrames(2);
        return Screen();
    }
    // A zone's event, as the swing sends it, and the frame that shows it.
    void EnterZone(int multiplier) {
        // Calls the handler directly instead of waiting for the pointer to reach the zone, so a
        // test can also send a multiplier that no zone has.
        Screen()._pointer->gameObject().GetComponent<WinPointerCurved>()->Muptiplier(multiplier);
        runtime.Frame();
    }
    // Lets the pointer swing until the amount shown under it is `amount`.
    void SwingUntilShown(int amount) {
        // A failed ASSERT in a helper leaves only the helper. The test itself goes on, so the
        // wanted amount is printed here to explain the failures that follow.
        ASSERT_TRUE(runtime.RunUntil([&] { return Screen().watchAdsCoins == amount; }, 3.0)) << amount;
    }
    // Presses the first button below the panel whose object has this name. The press goes through
    // the button itself, so a button that is switched off ignores it. A name that matches nothing
    // fails the test instead of passing silently.
    void Click(const char* control) {
        GameObject& panel = *Manager().ui_winMultiplier;
        for (Button* button : panel.GetComponentsInChildren<Button>())
            if (button->gameObject().Name() == control) return (void)button->Click();
        FAIL() << "no control " << control;
    }
    // Brings the scene to the point where a rewarded ad can be shown. Speed and fill are set
    // before the SDK is started, so that the load that follows the start already finds them.
    void LoadRewardedAd() {
        Application::SetSystemMemoryOverride(4096);
        SimulatedAds().SetInstant();
        SimulatedAds().SetFill(AdFormat::Rewarded, AdFill::Ready);
        Manager().AdsComponent->InitializeAdSdk();
        ASSERT_TRUE(runtime.RunUntil([] { return GameConstants::isRewardedAdReady; }, 2.0));
    }
    static int Coins() { return Keys::Coins.Get(); }
    // Counts the pulses delivered since the list was last cleared, so a test that wants only its
    // own pulses clears it first.
    static int MediumPulses() {
        const auto& pulses = Haptics::Delivered();
        return static_cast<int>(std::count_if(pulses.begin(), pulses.end(), [](const HapticPulse& pulse) {
            return pulse.kind == HapticKind::MediumImpact;
        }));
    }
    bool UnlockPanelShown() { return Manager().ui_unlockShape->ActiveSelf(); }
    int Icons() { return static_cast<int>(Screen().cashParticles.size()); }
    // Counts only sparks that are still alive, so the number falls with time after a burst. An
    // exact comparison needs the same short delay after both bursts.
    static int Confetti() {
        const auto& sparks = ParticlePool::Find()->Sparks();
        return static_cast<int>(std::count_if(sparks.begin(), sparks.end(), [](const Spark& spark) {
            return spark.Alive() && spark.space == ParticleSpace::Screen;
        }));
    }
    static AudioClipRef LastEffect() { return SoundManager::Instance->EffectsSource->Clip(); }
};

TEST(WinMultiplierZones, PointerPositionGivesTheZoneMultiplier) {
    // The pair 579.9 and 580 pins a zone border: the lower bound belongs to the zone that gives 3.
    // NaN compares false with every bound, so the last case pins the result when no range matches,
    // which is 2.
    const std::pair<float, int> cases[] = {
        {450.0f, 2}, {600.0f, 3},  {300.0f, 3},  {850.0f, 5},  {1400.0f, 2}, {579.9f, 2},        {580.0f, 3},
        {970.0f, 4}, {1300.0f, 2}, {1360.0f, 2}, {-460.0f, 2}, {-10.0f, 5},  {std::nanf(""), 2},
    };
    for (const auto& [x, multiplier] : cases)
        EXPECT_EQ(WinMultiplier::MultiplierAt(x), multiplier) << "x = " << x;
}

TEST_F(WinMultiplierTest, ReadsTheMultiplierFromThePointersRectangle) {
    WinMultiplier& screen = Win(10);
    // No frame runs between this write and the calculation, so the swing cannot move the pointer
    // away from the tested place.
    screen._imgPos->anchoredPosition.x = 850.0f;
    EXPECT_EQ(screen.CalculateMultiplier(), 5);
    screen._imgPos->anchoredPosition.x = 300.0f;
    EXPECT_EQ(screen.CalculateMultiplier(), 3);
}

TEST_F(WinMultiplierTest, ZoneEventsSetTheMultipliedAmountAndItsColour) {
    // The amounts follow from 40 coins: 80, 120, 160 and 200 for multipliers 2 to 5. The 7 stands
    // for a value outside the known zones, which still multiplies to 280 but is shown in white.
    const std::pair<int, Vec4> cases[] = {
        {2, {0.0f, 0.5f, 1.0f, 1.0f}}, {3, {0.0f, 1.0f, 0.0f, 1.0f}}, {4, {1.0f, 0.75f, 0.0f, 1.0f}},
        {5, {1.0f, 0.0f, 0.0f, 1.0f}}, {7, {1.0f, 1.0f, 1.0f, 1.0f}},
    };
    WinMultiplier& screen = Win(40);
    EXPECT_EQ(screen.currentCoins, 40);
    EXPECT_EQ(screen.currentCoinsText->text, "40");
    for (const auto& [multiplier, colour] : cases) {
        EnterZone(multiplier);
        EXPECT_EQ(screen.watchAdsCoins, 40 * multiplier);
        EXPECT_EQ(screen.multiplyCoinsText->text, std::to_string(40 * multiplier));
        EXPECT_EQ(screen.multiplyCoinsText->color, colour) << multiplier;
    }
}

// The swing's zone events and the pointer's place tell the same multiplier at every frame's end.
TEST_F(WinMultiplierTest, TheSwingsZoneEventsAgreeWithThePointersPlace) {
    WinMultiplier& screen = Win(10);
    // Starting the lowest value high and the highest value low makes the first frame replace both.
    float lowest = 1e9f, highest = -1e9f;
    for (int frame = 0; frame < 130; ++frame) {
        runtime.Frame();
        const float x = screen._imgPos->AnchoredPosition().x;
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
        // ASSERT stops at the first frame that disagrees, so one shifted zone border does not
        // print a failure for each later frame.
        ASSERT_EQ(screen.multiplyVal, screen.CalculateMultiplier()) << "frame " << frame << " x " << x;
    }
    // The loop above would also pass with a pointer that stands still. These two bounds prove that
    // it really travelled through the zones.
    EXPECT_LT(lowest, 460.0f);
    EXPECT_GT(highest, 1350.0f) << "the pointer crosses the whole scale";
}

TEST_F(WinMultiplierTest, StopPaysTheMultipliedAmountAtOnceThenHandsOverToTheUnlockPanel) {
    const int before = Coins();
    Win(40);
    // 120 is 40 times 3, so the pointer is now in a zone with multiplier 3.
    SwingUntilShown(120);
    EXPECT_EQ(Screen().multiplyCoinsText->text, "120");
    Click("Stop");
    // No frame has run since the click, so the payment must happen inside the press itself.
    EXPECT_EQ(Coins(), before + 120);
    Click("Stop");
    Click("NoThanks");
    // Together with the 0.2 seconds below, this places the change to the unlock panel between 1.9
    // and 2.1 seconds after the stop.
    runtime.RunSeconds(1.9);
    EXPECT_EQ(Coins(), before + 120) << "a second choice on the same showing pays nothing";
    EXPECT_EQ(Icons(), 0);
    EXPECT_FALSE(UnlockPanelShown());
    runtime.RunSeconds(0.2);
    EXPECT_TRUE(UnlockPanelShown());
    EXPECT_FALSE(Manager().ui_winMultiplier->ActiveSelf());
    // The closed screen must have dropped its stop flag, its choice flag and its amount. Left set,
    // they would carry over into the next showing.
    EXPECT_FALSE(Screen().m_stop || Screen().once || Screen().watchAdsCoins != 0);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(WinMultiplierTest, PlainRewardFliesThreeIconsAndPaysTheCashAfterTheFlight) {
    const int before = Coins();
    Win(40);
    // Drops pulses from opening the screen, so that the count of 3 below belongs to this choice
    // alone.
    Haptics::ClearDelivered();
    Click("NoThanks");
    // The second press must be ignored. Otherwise there would be more than three icons or a second
    // payment of 40.
    Click("NoThanks");
    runtime.RunSeconds(0.75);
    EXPECT_EQ(Icons(), 3);
    EXPECT_EQ(Coins(), before);
    const Vec3 target = Screen().cash->transform().Position();
    // This makes 1.6 seconds since the press: the icons have arrived at the counter but the cash
    // is still unpaid. The next 0.15 seconds lead to 1.75, past the payment.
    runtime.RunSeconds(0.85);
    // ASSERT is needed here because front() on an empty list is undefined.
    ASSERT_EQ(Icons(), 3);
    const Vec3 icon = Screen().cashParticles.front()->transform().Position();
    EXPECT_NEAR(icon.x, target.x, 1.0f);
    EXPECT_NEAR(icon.y, target.y, 1.0f);
    EXPECT_EQ(Coins(), before) << "nothing is paid before 1.7 seconds";
    runtime.RunSeconds(0.15);
    EXPECT_EQ(Coins(), before + 40);
    EXPECT_EQ(Icons(), 0);
    EXPECT_EQ(MediumPulses(), 3);
    runtime.RunSeconds(0.3);
    EXPECT_TRUE(UnlockPanelShown());
    EXPECT_EQ(Coins(), before + 40);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// Each way of taking the reward celebrates its pay-out once, with confetti and a sound; a stop, which pays at once,
// also flies its icons to the counter without paying them again.
TEST_F(WinMultiplierTest, EveryPayOutIsCelebratedOnceWithConfettiAndASound) {
    const int before = Coins();
    Win(40);
    SwingUntilShown(120);
    Click("Stop");
    // Taken straight after the press, before any spark can die, so it is the size of one full
    // burst and serves as the measure for both showings.
    const int thrown = Confetti();
    EXPECT_GT(thrown, 20);
    EXPECT_EQ(LastEffect(), AddedSounds::stopPointer);
    // Without this check, two null clips would compare equal above and a missing sound would pass.
    ASSERT_NE(AddedSounds::stopPointer, nullptr);
    Click("NoThanks");
    runtime.RunSeconds(0.85);
    EXPECT_EQ(Icons(), 3) << "an icon per multiplier";
    EXPECT_LE(Confetti(), thrown) << "no second celebration";
    // Brings the time since the stop to 2.15 seconds, by which the screen has closed and a late
    // payment of the flying icons would show up.
    runtime.RunSeconds(1.3);
    EXPECT_EQ(Coins(), before + 120);

    // Clears what the first showing left behind: the open unlock panel and any living sparks,
    // which would otherwise spoil the count of 0 below.
    Manager().ui_unlockShape->SetActive(false);
    ParticlePool::Find()->Clear();
    Win(40);
    Click("NoThanks");
    runtime.RunSeconds(1.6);
    EXPECT_EQ(Confetti(), 0) << "the plain reward celebrates when it is paid";
    runtime.RunSeconds(0.15);
    // The sum of both showings: 120 from the stop plus 40 from the plain reward.
    EXPECT_EQ(Coins(), before + 160);
    // The payment is at most a few frames old here, so the burst is still complete and can be
    // compared exactly.
    EXPECT_EQ(Confetti(), thrown);
    EXPECT_EQ(LastEffect(), AddedSounds::celebration);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// A second stop before any reward lets the pointer swing again with every choice still open.
TEST_F(WinMultiplierTest, StopOnAStoppedPointerResumesTheSwingAndKeepsEveryChoice) {
    const int before = Coins();
    WinMultiplier& screen = Win(40);
    // Sets the stopped state by hand, without a payment, so that StopPointer takes its resuming
    // branch.
    screen.m_stop = true;
    screen.StopPointer();
    EXPECT_FALSE(screen.m_stop);
    EXPECT_FALSE(screen.once);
    // The animator follows the flag only when a frame runs, so it is checked after one.
    runtime.Frame();
    EXPECT_TRUE(screen._pointer->gameObject().GetComponent<Animator>()->Enabled());
    Click("NoThanks");
    runtime.RunSeconds(2.1);
    EXPECT_EQ(Coins(), before + 40);
    EXPECT_TRUE(UnlockPanelShown());
}

// Whatever the presses and the ad outcomes, a control that pays and closes the screen is always left, and the
// screen pays once.
TEST_F(WinMultiplierTest, EveryOrderOfChoicesEndsInOnePayOutAndTheUnlockPanel) {
    enum Press { Stop, NoThanks, AdClosedEarly, AdWatched };
    // Each row is played on a new showing. In {Stop, AdWatched}, for example, the stop has already
    // paid by the time the ad control is pressed, and the total must still be one payment.
    const std::vector<std::vector<Press>> orders = {
        {AdClosedEarly, Stop, NoThanks},
        {AdClosedEarly, Stop, Stop},
        {AdClosedEarly, Stop, AdWatched},
        {AdClosedEarly, NoThanks},
        {AdClosedEarly, Stop, AdClosedEarly, Stop, NoThanks},
        {Stop, AdWatched},
        {AdWatched, Stop, NoThanks},
    };
    LoadRewardedAd();
    for (std::size_t i = 0; i < orders.size(); ++i) {
        SCOPED_TRACE("order " + std::to_string(i));
        // A panel left open by the previous order would end the wait below at once, before this
        // order had been judged.
        Manager().ui_unlockShape->SetActive(false);
        int payments = 0, last = Coins();
        // Counts changes of the balance between two calls, so payments that fall between the same
        // two calls would count as one. It is therefore called right after the press, again after
        // a few frames, and at each check of the wait.
        auto count = [&] {
            if (Coins() != last) ++payments;
            last = Coins();
        };
        WinMultiplier& screen = Win(40);
        for (Press press : orders[i]) {
            if (press == Stop) Click("Stop");
            if (press == NoThanks) Click("NoThanks");
            if (press == AdClosedEarly || press == AdWatched) {
                // Showing an ad uses it up, so an order with several ad presses has to wait for
                // the next one to load.
                ASSERT_TRUE(runtime.RunUntil([&] { return Manager().AdsComponent->Is_RewardedReady(); }, 2.0));
                Click("WatchAd");
                // A stopped pointer offers no ad.
                if (SimulatedAds().Showing() && press == AdClosedEarly) SimulatedAds().PressClose();
                if (SimulatedAds().Showing() && press == AdWatched) SimulatedAds().WatchShowingToEnd();
            }
            count();
            runtime.RunFrames(5);
            count();
        }
        ASSERT_TRUE(runtime.RunUntil(
            [&] {
                count();
                return UnlockPanelShown();
            },
            2.5));
        // The extra second gives a late second payment time to appear before the count is judged.
        runtime.RunSeconds(1.0);
        count();
        EXPECT_EQ(payments, 1);
        EXPECT_FALSE(screen.gameObject().ActiveSelf());
    }
}

TEST_F(WinMultiplierTest, RewardedChoiceWithoutAnAdFreezesThePointerAndLeavesThePlainReward) {
    const int before = Coins();
    Win(40);
    Click("WatchAd");
    EXPECT_TRUE(Screen()._pointer->gameObject().GetComponent<Animator>()->Enabled()) << "no ad: the button is off";
    // Calls the method behind the button, which is off, to reach the state of a rewarded choice
    // that gets no ad.
    Screen().WatchVideo(1);
    runtime.Frame();
    EXPECT_FALSE(Screen()._pointer->gameObject().GetComponent<Animator>()->Enabled());
    runtime.RunSeconds(2.5);
    // The choice has paid nothing after 2.5 seconds, longer than a paid choice takes, and the
    // plain reward must still be open.
    EXPECT_EQ(Coins(), before);
    Click("NoThanks");
    runtime.RunSeconds(2.1);
    EXPECT_EQ(Coins(), before + 40);
    EXPECT_TRUE(UnlockPanelShown());
}

TEST_F(WinMultiplierTest, WatchedAdPaysTheMultipliedAmountWithAnIconPerMultiplier) {
    LoadRewardedAd();
    const int before = Coins();
    Win(40);
    // 200 is 40 times 5, which is why five icons are expected below.
    SwingUntilShown(200);
    Click("WatchAd");
    ASSERT_TRUE(SimulatedAds().Showing());
    SimulatedAds().WatchShowingToEnd();
    runtime.RunSeconds(1.2);
    EXPECT_EQ(Icons(), 5);
    runtime.RunSeconds(0.9);
    EXPECT_EQ(Coins(), before + 200);
    EXPECT_TRUE(Recorded("analytics event Score Win_Score=Doubled"));
    EXPECT_TRUE(Recorded("gameplay design Socre: Win_Score: Doubled"));
    runtime.RunSeconds(0.2);
    EXPECT_TRUE(UnlockPanelShown());
}

TEST_F(WinMultiplierTest, RewardForTheUnlockChoicePaysNothing) {
    LoadRewardedAd();
    const int before = Coins();
    WinMultiplier& screen = Win(40);
    // Asks for the ad with 0 instead of the 1 used for the multiplied reward. The ad is watched to
    // its end, yet neither coins nor the doubling event may follow, and the choice stays open.
    screen.WatchVideo(0);
    ASSERT_TRUE(SimulatedAds().Showing());
    SimulatedAds().WatchShowingToEnd();
    runtime.RunSeconds(2.5);
    EXPECT_EQ(Coins(), before);
    EXPECT_FALSE(screen.once);
    EXPECT_FALSE(Recorded("gameplay design Socre: Win_Score: Doubled"));
}

// Closing the screen mid-flight ends the flight, takes its icons away and still pays the choice.
TEST_F(WinMultiplierTest, ClosingTheScreenDuringTheFlightPaysAndClearsTheIcons) {
    const int before = Coins();
    Win(40);
    Click("NoThanks");
    // At 0.7 seconds icons are in the air and the payment, due at about 1.7 seconds, is still to
    // come.
    runtime.RunSeconds(0.7);
    ASSERT_GT(Icons(), 0);
    // The reference is taken while the icon lives. It turns false once the object is destroyed,
    // which shows that the icon is really gone and not merely dropped from the list.
    const ObjectRef icon = Screen().cashParticles.front();
    Manager().ui_winMultiplier->SetActive(false);
    runtime.Frame();
    EXPECT_FALSE(icon);
    EXPECT_EQ(Coins(), before + 40);
    Manager().ui_winMultiplier->SetActive(true);
    // Runs past the moment at which the interrupted flight would have paid, so a payment left
    // pending would show as a second 40.
    runtime.RunSeconds(2.0);
    EXPECT_EQ(Coins(), before + 40) << "paid once";
}

TEST_F(WinMultiplierTest, InterstitialsArePacedByTheWinScreensShown) {
    struct Case {
        int levelPerAd;
        std::vector<int> asked; // which of nine screens ask for one
    };
    // An interval of 3 asks on screens 3, 6 and 9. An interval of 0 must behave like 1 and ask on
    // every screen.
    const Case cases[] = {{3, {3, 6, 9}}, {1, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, {0, {1, 2, 3, 4, 5, 6, 7, 8, 9}}};
    Application::SetSystemMemoryOverride(4096);
    SimulatedAds().SetInstant();
    SimulatedAds().SetFill(AdFormat::Interstitial, AdFill::Ready);
    Manager().AdsComponent->InitializeAdSdk();
    ASSERT_TRUE(runtime.RunUntil([] { return GameConstants::isInterstitialAdReady; }, 2.0));
    for (const Case& c : cases) {
        GameConstants::LevelPerAd = c.levelPerAd;
        // Each case starts from the same counter, otherwise the screens of the case before would
        // shift its pattern.
        GameConstants::AdsCounter = 1;
        std::vector<int> asked;
        for (int screen = 1; screen <= 9; ++screen) {
            // An ad must be ready before each screen, or a screen that asked in vain would look
            // like one that did not ask.
            ASSERT_TRUE(runtime.RunUntil([] { return GameConstants::isInterstitialAdReady; }, 2.0));
            Manager().ui_winMultiplier->SetActive(true);
            // No frame has run since the panel was switched on, so the request must come from the
            // activation itself.
            if (SimulatedAds().Showing()) {
                asked.push_back(screen);
                SimulatedAds().WatchShowingToEnd();
            }
            Manager().ui_winMultiplier->SetActive(false);
            runtime.RunFrames(3);
        }
        EXPECT_EQ(asked, c.asked) << "LevelPerAd " << c.levelPerAd;
    }
}

} // namespace
