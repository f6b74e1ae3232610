// GameManager: the failed run.

#include "data/StoredKeys.h"
#include "meta/SoundManager.h"
#include "platform/Haptics.h"
#include "run/GameManager.h"
#include "services/GameEvents.h"

using namespace platform;

void GameManager::LevelFail() {
    Haptics::Pulse(HapticKind::Failure);
    SoundManager::PlayClip(s_levelFail);
    if (GameObject* panel = ui_levelFail.Get()) panel->SetActive(true);
    Keys::Restart.Set(m_levelActive);
    GameEvents::ProgressionFail("Level " + std::to_string(m_currentLevel));
}
