// GameManager: the sound, music and haptics switches, the settings panel and leaving the app.

#include "data/GameConstants.h"
#include "data/StoredKeys.h"
#include "meta/SettingsSwitch.h"
#include "meta/SoundManager.h"
#include "platform/Application.h"
#include "platform/Haptics.h"
#include "platform/Operations.h"
#include "platform/Transform.h"
#include "run/GameManager.h"
#include "run/GameManagerInternal.h"
#include "services/GameEvents.h"

using namespace platform;

// Keeps the sound, music and haptics switches in step with their stored keys and icons, and opens
// and closes the settings panel. ReadSettings copies the stored values into the GameConstants
// flags; a toggle flips its flag, stores it as 1 or 0 and redraws the icon. The flag is set before
// anything that reads it runs, since the music follower decides from GameConstants::Music and not
// from an argument. An icon needs at least two children, as ShowSwitch turns one on and the other
// off.
void ShowSwitch(const ObjectRef& icon, bool on) {
    if (!icon) return;
    icon->transform().GetChild(0).gameObject().SetActive(on);
    icon->transform().GetChild(1).gameObject().SetActive(!on);
}

namespace {

// The music starts from its beginning whenever the switch turns on.
void FollowMusicSwitch(const AudioClipRef& music) {
    SoundManager* sound = SoundManager::Instance.Get();
    if (!sound) return;
    if (GameConstants::Music)
        sound->PlayMusic(music);
    else
        sound->StopMusic();
}

} // namespace

// Any stored value other than 0 counts as on.
void GameManagerParts::ReadSettings(GameManager& manager) {
    GameConstants::Haptic = Keys::Haptic.Get() != 0;
    ShowSwitch(manager.hapticImage, GameConstants::Haptic);
    Haptics::SetEnabled(GameConstants::Haptic);
    GameConstants::Sound = Keys::Sound.Get() != 0;
    ShowSwitch(manager.soundImage, GameConstants::Sound);
    GameConstants::Music = Keys::Music.Get() != 0;
    FollowMusicSwitch(manager.s_music);
    ShowSwitch(manager.musicImage, GameConstants::Music);
}

void GameManager::SettingButtonClicked() {
    if (showingSettings)
        HideSettings();
    else
        ShowSettings();
}

// The MREC ad and the daily reward button give way while the panel is open. HideSettings brings
// both back, so a change here needs its mirror there.
void GameManager::ShowSettings() {
    HideMRECAd();
    SetActive(ui_SettingPanel, true);
    showingSettings = true;
    SetActive(button_dailyReward, false);
}

void GameManager::HideSettings() {
    ShowMRECAd();
    SetActive(ui_SettingPanel, false);
    showingSettings = false;
    SetActive(button_dailyReward, true);
}

void GameManager::ToggleHaptic() {
    GameConstants::Haptic = !GameConstants::Haptic;
    Keys::Haptic.Set(GameConstants::Haptic ? 1 : 0);
    ShowSwitch(hapticImage, GameConstants::Haptic);
    Haptics::SetEnabled(GameConstants::Haptic);
}

// No call to the player is needed: SoundManager::Play reads the flag each time it is asked for an
// effect.
void GameManager::ToggleSound() {
    GameConstants::Sound = !GameConstants::Sound;
    Keys::Sound.Set(GameConstants::Sound ? 1 : 0);
    ShowSwitch(soundImage, GameConstants::Sound);
}

void GameManager::ToggleMusic() {
    GameConstants::Music = !GameConstants::Music;
    Keys::Music.Set(GameConstants::Music ? 1 : 0);
    // Turning on goes through PlayMusic, which returns at once while the flag is off, so the flip
    // above must come first.
    FollowMusicSwitch(s_music);
    ShowSwitch(musicImage, GameConstants::Music);
}

void GameManager::CloseApp() {
    GameEvents::Send("Game_Exit", "Exit", "Exited");
    GameEvents::Design("Game_Exit: Exit: Exited");
    Application::Quit();
}

// The settings and exit panels' controls.
void GameManagerParts::RegisterSettingsOperations() {
    using GM = GameManager;
    Operations::For<GM>("GameManager")
        .Add("SettingButtonClicked", &GM::SettingButtonClicked)
        .Add("ShowSettings", &GM::ShowSettings)
        .Add("HideSettings", &GM::HideSettings)
        .Add("ToggleHaptic", &GM::ToggleHaptic)
        .Add("ToggleSound", &GM::ToggleSound)
        .Add("ToggleMusic", &GM::ToggleMusic)
        .Add("CloseApp", &GM::CloseApp);
}
