/*
 * Turns the panel's choices into a new level load through the GameManager: the choice goes into
 * GameConstants::bonusLevel, then LoadScene runs.
 */
#include "meta/BonusLevel.h"

#include "data/GameConstants.h"
#include "platform/Checked.h"
#include "platform/Operations.h"
#include "platform/Ref.h"
#include "run/GameManager.h"

using namespace platform;

namespace {

GameManager& Manager() {
    return Require(GameManager::inst.Get(), "GameManager");
}

void SetUpLevel(bool bonus) {
    GameManager& manager = Manager();
    GameConstants::bonusLevel = bonus;
    manager.LoadScene();
}

} // namespace

void BonusLevel::WatchAd() {
    // The reward may come after the panel is gone, so the callback holds a handle and does nothing
    // once that is empty.
    Manager().ShowRewardedAds([self = Ref<BonusLevel>(*this)] {
        if (BonusLevel* offer = self.Get()) offer->StartBonusLevel();
    });
}

void BonusLevel::StartBonusLevel() {
    SetUpLevel(true);
}

void BonusLevel::SkipBonusLevel() {
    SetUpLevel(false);
}

// The bonus offer panel's controls.
void BonusLevel::RegisterOperations() {
    Operations::For<BonusLevel>("BonusLevel")
        .Add("WatchAd", &BonusLevel::WatchAd)
        .Add("StartBonusLevel", &BonusLevel::StartBonusLevel)
        .Add("SkipBonusLevel", &BonusLevel::SkipBonusLevel);
}
