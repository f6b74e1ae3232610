/*
 * Checks what a player reaches around a run: the haptic, sound and music switches and the
 * settings, exit and daily reward panels. A switch lives in three places that must agree: the
 * stored key, the GameConstants flag and the icon. Button presses are made by calling operations
 * by name on the GameManager, and the results are read from the audio sources, the simulated ad
 * views and the analytics recorder, which holds the lines of two services.
 */
#include "content/Scenes.h"
#include "data/GameConstants.h"
#include "data/StoredKeys.h"
#include "meta/SoundManager.h"
#include "platform/Application.h"
#include "platform/Haptics.h"
#include "platform/Operations.h"
#include "platform/Runtime.h"
#include "platform/Transform.h"
#include "platform/audio/AudioSource.h"
#include "platform/services/ads/SimulatedAdNetwork.h"
#include "platform/services/analytics/AnalyticsSystem.h"
#include "platform/services/calendar/DailyRewardCalendar.h"
#include "run/GameManager.h"
#include "services/AdsManager.h"
#include "services/Data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace platform;

namespace {

// The first child is the on look and the second the off look. The inner check fails the test when
// both or neither are active, so one bool is enough as the answer.
bool ShowsOn(const ObjectRef& icon) {
    const bool on = icon->transform().GetChild(0).gameObject().ActiveSelf();
    EXPECT_NE(on, icon->transform().GetChild(1).gameObject().ActiveSelf());
    return on;
}

// Looks for a part of a line, so a caller can leave out the value to cover all values at once.
bool Recorded(const std::string& fragment) {
    const auto lines = AnalyticsControl().recorder().Lines();
    return std::ranges::any_of(lines, [&](const std::string& line) { return line.find(fragment) != line.npos; });
}

struct SettingsTest : ::testing::Test {
    Runtime runtime;

    void StartGame(int haptic = 1, int sound = 1, int music = 1) {
        // The switches are stored before the scene loads because they are read at launch.
        Keys::Haptic.Set(haptic);
        Keys::Sound.Set(sound);
        Keys::Music.Set(music);
        SimulatedAds().SetInstant();
        InstallScenes(runtime, {});
        runtime.scenes().LoadScene(kGameScene);
        runtime.RunFrames(10);
        AnalyticsControl().WaitForWorker();
        runtime.Frame();
    }
    GameManager& Manager() { return *GameManager::inst; }
    AudioSource& Effects() { return *SoundManager::Instance->EffectsSource; }
    AudioSource& Music() { return *SoundManager::Instance->MusicSource; }
    void Call(const char* operation) { ASSERT_TRUE(Operations::Call(Manager().gameObject(), operation)); }
};

TEST_F(SettingsTest, StoredSwitchesAtZeroSilenceEffectsAndHapticsAtLaunchButARandomEffectStillPlays) {
    StartGame(0, 0, 0);
    GameManager& m = Manager();
    EXPECT_FALSE(ShowsOn(m.hapticImage));
    EXPECT_FALSE(ShowsOn(m.soundImage));
    EXPECT_FALSE(ShowsOn(m.musicImage));
    EXPECT_FALSE(Music().IsPlaying());
    // Empties the list so that it can show only the pulse sent next, which must be swallowed.
    Haptics::ClearDelivered();
    Haptics::Pulse(HapticKind::Success);
    EXPECT_TRUE(Haptics::Delivered().empty());

    SoundManager::Instance->Play(m.s_stackAdd);
    EXPECT_FALSE(Effects().IsPlaying());
    // Unlike Play, RandomSoundEffect plays with the sound switch off, and it varies the pitch by
    // up to 5 percent either way.
    SoundManager::Instance->RandomSoundEffect({m.s_pass, m.s_fry});
    EXPECT_TRUE(Effects().IsPlaying());
    EXPECT_TRUE(Effects().Clip() == m.s_pass || Effects().Clip() == m.s_fry);
    EXPECT_GE(Effects().Pitch(), 0.95f);
    EXPECT_LE(Effects().Pitch(), 1.05f);
}

TEST_F(SettingsTest, EachToggleFlipsItsSwitchStoresItAndShowsItOnTheIcon) {
    StartGame();
    GameManager& m = Manager();
    // The references reach the live flag and icon, so each pass reads what the toggle has just
    // done and not a copy from the start.
    struct Case {
        const char* operation;
        const Keys::StoredInt& key;
        bool& flag;
        const ObjectRef& icon;
    };
    for (const Case& c : {Case{"GameManager.ToggleHaptic", Keys::Haptic, GameConstants::Haptic, m.hapticImage},
                          Case{"GameManager.ToggleSound", Keys::Sound, GameConstants::Sound, m.soundImage},
                          Case{"GameManager.ToggleMusic", Keys::Music, GameConstants::Music, m.musicImage}}) {
        SCOPED_TRACE(c.operation);
        // Two calls, since one could not tell a toggle from a plain switch-off. They also leave
        // the switch on again, which the steps after the loop rely on.
        for (int expected : {0, 1}) {
            Call(c.operation);
            EXPECT_EQ(c.key.Get(), expected);
            EXPECT_EQ(c.flag, expected == 1);
            EXPECT_EQ(ShowsOn(c.icon), expected == 1);
        }
    }
    Call("GameManager.ToggleHaptic");
    EXPECT_FALSE(Haptics::Enabled());
    Call("GameManager.ToggleSound");
    // Ends an effect that may still be sounding, so that IsPlaying below tells only about the Play
    // in between.
    Effects().Stop();
    SoundManager::Instance->Play(m.s_stackAdd);
    EXPECT_FALSE(Effects().IsPlaying());
}

TEST_F(SettingsTest, TogglingMusicOffAndOnRestartsItFromTheBeginning) {
    StartGame();
    ASSERT_TRUE(Music().IsPlaying());
    EXPECT_EQ(Music().Clip(), Manager().s_music);
    runtime.RunSeconds(1.0);
    EXPECT_GT(Music().PlaybackTime(), 0.5f);
    Call("GameManager.ToggleMusic");
    EXPECT_FALSE(Music().IsPlaying());
    Call("GameManager.ToggleMusic");
    EXPECT_TRUE(Music().IsPlaying());
    // No frame runs between the toggle and this check, so a track that was merely resumed would
    // still stand at about one second.
    EXPECT_LT(Music().PlaybackTime(), 0.05f);
}

TEST_F(SettingsTest, TheSettingsPanelHidesTheMediumRectangleAndDailyButtonWhileOpen) {
    StartGame();
    runtime.RunSeconds(2.5); // the ad SDK starts two seconds in
    GameManager& m = Manager();
    // The ad is shown before the panel opens, so the test can see that closing the panel brings it
    // back and does not leave it hidden.
    m.ShowMRECAd();
    const AdViewState* mrec = SimulatedAds().AdView(m.AdsComponent->MRecAdUnitId);
    ASSERT_NE(mrec, nullptr);
    ASSERT_TRUE(mrec->visible);

    Call("GameManager.SettingButtonClicked");
    EXPECT_TRUE(m.showingSettings);
    EXPECT_TRUE(m.ui_SettingPanel->ActiveSelf());
    EXPECT_FALSE(m.button_dailyReward->ActiveSelf());
    EXPECT_FALSE(SimulatedAds().AdView(m.AdsComponent->MRecAdUnitId)->visible);

    Call("GameManager.SettingButtonClicked");
    EXPECT_FALSE(m.showingSettings);
    EXPECT_FALSE(m.ui_SettingPanel->ActiveSelf());
    EXPECT_TRUE(m.button_dailyReward->ActiveSelf());
    EXPECT_TRUE(SimulatedAds().AdView(m.AdsComponent->MRecAdUnitId)->visible);
}

TEST_F(SettingsTest, StayingFromTheExitPanelReportsNotExitedAndLetsTheChainMoveLeavingQuits) {
    StartGame();
    GameManager& m = Manager();
    GameConstants::IsPlayerMoving = true; // a run under way
    m.ShowExitPanel();
    // The first call has noted that a run was under way. The second comes with the flag already
    // down and must not overwrite that note, or staying would leave the chain standing.
    GameConstants::IsPlayerMoving = false;
    m.ShowExitPanel(); // the back action still held on the next frame
    ASSERT_TRUE(m.ui_exitPanel->ActiveSelf());
    EXPECT_FALSE(m.button_dailyReward->ActiveSelf());

    Call("GameManager.HideExitPanel");
    EXPECT_FALSE(m.ui_exitPanel->ActiveSelf());
    EXPECT_TRUE(GameConstants::IsPlayerMoving);
    EXPECT_TRUE(Recorded("Game_Exit Exit=Not Exited"));
    EXPECT_TRUE(Recorded("Game_Exit: Exit: Not Exited"));
    EXPECT_FALSE(Application::QuitRequested());

    Call("GameManager.CloseApp");
    EXPECT_TRUE(Recorded("Game_Exit Exit=Exited"));
    EXPECT_TRUE(Recorded("Game_Exit: Exit: Exited"));
    EXPECT_TRUE(Application::QuitRequested());
}

// From the level menu, the fail panel or the win screen the chain stood still, and staying keeps it so.
TEST_F(SettingsTest, StayingFromTheExitPanelOverAStillChainKeepsItStill) {
    StartGame();
    GameManager& m = Manager();
    // The empty reference stands for the level menu, where no panel has to be opened.
    for (ObjectRef panel : {ObjectRef(), m.ui_levelFail, m.ui_winMultiplier}) {
        if (panel) panel->SetActive(true);
        GameConstants::IsPlayerMoving = false;
        m.ShowExitPanel();
        Call("GameManager.HideExitPanel");
        runtime.RunFrames(3);
        EXPECT_FALSE(GameConstants::IsPlayerMoving) << (panel ? panel->Name() : "level menu");
        EXPECT_FALSE(GameConstants::LevelStarted);
        if (panel) panel->SetActive(false);
    }
}

// The second analytics service hears the exit panel's events even before the services are loaded.
TEST_F(SettingsTest, ExitPanelEventsReachTheSecondServiceWithoutTheServices) {
    StartGame();
    Data::Find()->servicesLoaded = false;
    // Clears the launch events, so the checks see the exit panel's lines alone. The services write
    // different forms, "Game_Exit: Exit: Exited" and "Game_Exit Exit=Exited", and the last check
    // leaves the value out to rule out both answers in the second form.
    AnalyticsControl().recorder().Clear();
    Manager().ShowExitPanel();
    Call("GameManager.HideExitPanel");
    Call("GameManager.CloseApp");
    EXPECT_TRUE(Recorded("Game_Exit: Exit: Not Exited"));
    EXPECT_TRUE(Recorded("Game_Exit: Exit: Exited"));
    EXPECT_FALSE(Recorded("Game_Exit Exit="));
}

TEST_F(SettingsTest, ShowingTheDailyRewardPanelStartsOpeningTheCalendarsReward) {
    StartGame();
    Call("GameManager.ShowDailyRewardPanel");
    auto* calendar = Manager().ui_dailyRewardPanel->GetComponentInChildren<DailyRewardCalendar>();
    ASSERT_NE(calendar, nullptr);
    // No frame runs after the call, so the opening has to begin within ShowDailyRewardPanel
    // itself.
    EXPECT_TRUE(calendar->IsOpening());
}

} // namespace
