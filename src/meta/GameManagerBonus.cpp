// GameManager: what opens the bonus offer. The level menu offers a bonus level by itself after every fourth
// regular level won, counted from the stored level number and bonus count so a restart keeps the turn, and
// its bonus button opens the offer at any other time. The offer's own Skip declines it.

#include "data/StoredKeys.h"
#include "platform/Transform.h"
#include "run/GameManager.h"
#include "run/GameManagerInternal.h"

using namespace platform;

namespace {

constexpr int kWonLevelsPerOffer = 4;

} // namespace

bool GameManager::BonusOfferDue(int won, int lastOffered) {
    return won > 0 && won % kWonLevelsPerOffer == 0 && won != lastOffered;
}

void GameManager::ShowBonusOffer() {
    HideMRECAd();
    SetActive(ui_BonusPlayUI, true);
}

// At every level load, after the menu is built: the button where a bonus can follow, the offer when its turn
// has come. Not over a bonus level, the first level or the store tutorial.
void GameManagerParts::OfferBonusIfDue(GameManager& manager) {
    const bool available = !manager.isBonusLevel && manager.m_currentLevel > 1 && manager.BonusLevels &&
                           manager.BonusLevels->transform().ChildCount() > 0;
    SetActive(manager.button_Bonus, available);
    // The level number counts the bonus levels played too.
    const int won = manager.m_currentLevel - 1 - manager.playedBonusLvlCount;
    if (!available || manager.showTutorial || !GameManager::BonusOfferDue(won, Keys::BonusOffered.Get())) return;
    Keys::BonusOffered.Set(won);
    manager.ShowBonusOffer();
}
