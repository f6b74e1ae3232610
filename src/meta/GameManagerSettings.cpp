// GameManager: the sound, music and haptics switches.

#include "data/GameConstants.h"
#include "data/StoredKeys.h"
#include "meta/SoundManager.h"
#include "platform/Haptics.h"
#include "platform/Transform.h"
#include "run/GameManager.h"

using namespace platform;

namespace {

// A switch icon shows its first child while on and its second while off.
void ShowSwitch(const ObjectRef& icon, bool on) {
    if (!icon) return;
    icon->transform().GetChild(0).gameObject().SetActive(on);
    icon->transform().GetChild(1).gameObject().SetActive(!on);
}

} // namespace

void GameManager::ReadSettings() {
    GameConstants::Haptic = Keys::Haptic.Get() != 0;
    ShowSwitch(hapticImage, GameConstants::Haptic);
    Haptics::SetEnabled(GameConstants::Haptic);
    GameConstants::Sound = Keys::Sound.Get() != 0;
    ShowSwitch(soundImage, GameConstants::Sound);
    GameConstants::Music = Keys::Music.Get() != 0;
    if (SoundManager* sound = SoundManager::Instance.Get()) {
        if (GameConstants::Music)
            sound->PlayMusic(s_music);
        else
            sound->StopMusic();
    }
    ShowSwitch(musicImage, GameConstants::Music);
}
