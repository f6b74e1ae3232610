// GameManager: the panels that cover the level menu, and what they change on their way.

#include "data/GameConstants.h"
#include "data/StoredKeys.h"
#include "meta/SoundManager.h"
#include "platform/Haptics.h"
#include "platform/Transform.h"
#include "run/GameManager.h"
#include "run/GameManagerInternal.h"
#include "run/SnakeController.h"
#include "services/GameEvents.h"

using namespace platform;

void GameManager::ShowStore() {
    HideMRECAd();
    SetActive(ui_Store, true);
    SetActive(button_Store, false);
    SetActive(button_dailyReward, false);
}

void GameManager::HideStore() {
    SetActive(ui_Store, false);
    SetActive(button_Store, true);
    SetActive(button_dailyReward, true);
    ShowMRECAd();
    showTutorial = false;
}

void GameManager::HideStoreTutorial() {
    SetActive(ui_coin, true);
    SetActive(ui_swipe, true);
    SetActive(ui_tutorialSwipe, false);
    Keys::StoreTutorial.Set(0);
    Keys::CanShowTutorial.Set(0);
}

void GameManager::ShowDailyRewardPanel() {
    SetActive(button_dailyReward, false);
    HideMRECAd();
    SetActive(ui_dailyRewardPanel, true);
}

void GameManager::HideDailyRewardpanel() {
    SetActive(button_dailyReward, true);
    ShowMRECAd();
    SetActive(ui_dailyRewardPanel, false);
}

void GameManager::OpenDrawPanel() {
    HideMRECAd();
    SetActive(ui_DrawPanel, true);
    SetActive(button_Name, false);
    SetActive(button_dailyReward, false);
}

void GameManager::CloseDrawPanel() {
    SetActive(ui_DrawPanel, false);
    SetActive(button_dailyReward, true);
}

void GameManager::ShowClaim() {
    SetActive(ui_claimDonut, true);
}
void GameManager::HideClaim() {
    SetActive(ui_claimDonut, false);
}

void GameManager::ShowExitPanel() {
    // The back action is held over several frames; only the first opening sees the state to come back to.
    if (!ui_exitPanel || !ui_exitPanel->ActiveSelf()) state_->movingBeforeExit = GameConstants::IsPlayerMoving;
    SetActive(button_dailyReward, false);
    SetActive(ui_exitPanel, true);
}

void GameManager::HideExitPanel() {
    HideMRECAd();
    GameEvents::Send("Game_Exit", "Exit", "Not Exited");
    GameEvents::Design("Game_Exit: Exit: Not Exited");
    SetActive(ui_exitPanel, false);
    // Staying goes back to what was going on: a running chain runs on, a menu or a panel stays still.
    GameConstants::IsPlayerMoving = state_->movingBeforeExit;
}

void GameManager::ChangeDonutShape() {
    PlayerController->ChangeShape();
}

void GameManager::ChangeHand() {
    Haptics::Pulse(HapticKind::MediumImpact);
    PlayerController->ChangePlayerHand();
}

void GameManager::UnicornHit(Vec3 position) {
    PlayerController->UnicornHitted(position);
}

void GameManager::LevelFinishReward() {
    Levels->transform().GetChild(m_levelActive).GetChild(0).GetChild(0).gameObject().SetActive(true);
}

void GameManager::StartLeaderBoard() {
    SoundManager::PlayClip(s_levelComplete);
}
