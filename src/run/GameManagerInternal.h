#pragma once
// Shared by the game manager's own files only (run/GameManager*.cpp, meta/GameManager*.cpp): its private state
// and the helpers one of its files calls in another. A change here rebuilds those files, not every user of
// run/GameManager.h.

#include "run/GameManager.h"

#include <functional>

struct GameManager::State {
    bool movingBeforeExit = false; // whether the chain ran when the exit panel opened
};

namespace GameManagerParts {

// The registrations of the operations defined in the boost, fail and settings files.
void RegisterBoostOperations();
void RegisterFailOperations();
void RegisterSettingsOperations();

// The haptic, sound and music switches and their faces as stored.
void ReadSettings(GameManager& manager);

// The level menu's bonus button, and the bonus offer when its turn has come.
void OfferBonusIfDue(GameManager& manager);

// False when no interstitial is shown; else `afterwards` runs once it has closed.
bool ShowInterstitialAdThen(GameManager& manager, std::function<void()> afterwards);

} // namespace GameManagerParts
