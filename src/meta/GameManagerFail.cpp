// GameManager: the failed run, the revive for a rewarded ad and the restart.

#include "data/GameConstants.h"
#include "data/StoredKeys.h"
#include "meta/FailLevel.h"
#include "meta/SoundManager.h"
#include "platform/Haptics.h"
#include "platform/Operations.h"
#include "run/GameManager.h"
#include "run/GameManagerInternal.h"
#include "run/SnakeController.h"
#include "services/AdsManager.h"
#include "services/Data.h"
#include "services/GameEvents.h"

using namespace platform;

void GameManager::LevelFail() {
    Haptics::Pulse(HapticKind::Failure);
    SoundManager::PlayClip(s_levelFail);
    if (GameObject* panel = ui_levelFail.Get()) panel->SetActive(true);
    Keys::Restart.Set(m_levelActive);
    GameEvents::ProgressionFail("Level " + std::to_string(m_currentLevel));
}

void GameManager::Revive() {
    GameConstants::revive = true;
    HideMRECAd();
    // A reward action left by an ad closed early must not pass for this one.
    ::AdsManager* ads = AdsComponent.Get();
    if (ads) ads->OnRewardRecieved = nullptr;
    ShowRewardedAds([manager = Ref<GameManager>(*this)] {
        if (manager) manager->ReviveLevel();
    });
    StopAllSequences();
    if (GameObject* panel = ui_levelFail.Get()) panel->SetActive(false);
    // The flag said an ad was ready but none could be shown: nothing would bring the panel back, so it comes
    // back now with a fresh offer instead of leaving the run stopped behind no screen.
    if (!ads || !ads->OnRewardRecieved) {
        GameConstants::revive = false;
        if (GameObject* panel = ui_levelFail.Get()) panel->SetActive(true);
    }
}

void GameManager::ReviveLevel() {
    GameConstants::revive = false;
    GameConstants::magnetRecieved = false;
    if (Data::ServicesLoaded()) GameEvents::Send("Level_Revive", "Level", m_currentLevel);
    GameEvents::Design("Level_Revive:Level", m_currentLevel);
    SnakeController& chain = *PlayerController;
    chain.StartSequenceOn(*this, "Revive", chain.Revive());
}

void GameManager::Restart() {
    GameConstants::revive = false;
    GameConstants::magnetRecieved = false;
    HideMRECAd();
    SnakeController::m_cash = 1;
    ReloadScene();
}

void GameManager::ShowFailAd() {
    // The interstitial closes onto the game-over face, which asks for no second one.
    const bool shown = GameManagerParts::ShowInterstitialAdThen(*this, [manager = Ref<GameManager>(*this)] {
        if (!manager) return;
        if (FailLevel* panel = manager->ui_levelFail ? manager->ui_levelFail->GetComponent<FailLevel>() : nullptr)
            panel->OpenOnGameOverNext();
        manager->LevelFail();
    });
    if (!shown) LevelFail();
}

// The fail panel's controls.
void GameManagerParts::RegisterFailOperations() {
    using GM = GameManager;
    Operations::For<GM>("GameManager")
        .Add("Revive", &GM::Revive)
        .Add("ReviveLevel", &GM::ReviveLevel)
        .Add("Restart", &GM::Restart)
        .Add("ShowFailAd", &GM::ShowFailAd);
}
