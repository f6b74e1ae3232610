// GameManager: the boost buttons of the level menu (speed, score, shield) and the magnet grant.

#include "data/GameConstants.h"
#include "data/StoredKeys.h"
#include "meta/SoundManager.h"
#include "platform/Haptics.h"
#include "platform/Operations.h"
#include "platform/Saturating.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/ui/Text.h"
#include "run/GameManager.h"
#include "run/GameManagerInternal.h"
#include "run/PlayerMovement.h"
#include "run/SnakeController.h"
#include "services/GameEvents.h"

#include <fmt/format.h>

using namespace platform;

namespace {

// From this price on a boost is only offered for an ad; one coin purchase doubles 40 past it.
constexpr int kAdOnlyPrice = 60;
constexpr float kSpeedBoostCap = 25.0f;
constexpr float kSpeedBoostStep = 0.5f;
constexpr float kShieldBoostSeconds = 3.0f;
// The free first magnet also asks this of the stored "Coin" key.
constexpr int kFreeMagnetCoin = 60;

// One boost button: its price, the flag of its next payment, its faces and what it applies.
struct BoostOffer {
    int GameManager::*price;
    bool GameManager::*withCash;
    ObjectRef GameManager::*coinFace;
    ObjectRef GameManager::*adFace;
    Ref<Text> GameManager::*priceText;
    const Keys::StoredInt* key;
    void (GameManager::*apply)();
};

constexpr BoostOffer kSpeed{&GameManager::speedPrice,    &GameManager::UpdateSpeedWithCash, &GameManager::PriceSpeed,
                            &GameManager::speedAdButton, &GameManager::priceSpeedText,      &Keys::SpeedPrice,
                            &GameManager::IncreaseSpeed};
constexpr BoostOffer kScore{&GameManager::scorePrice,    &GameManager::UpdateScoreWithCash, &GameManager::PriceScore,
                            &GameManager::scoreAdButton, &GameManager::priceScoreText,      &Keys::ScorePrice,
                            &GameManager::IncreaseScore};
constexpr BoostOffer kShield{&GameManager::shieldPrice,     &GameManager::UpdateShieldWithCash,
                             &GameManager::PriceShield,     &GameManager::shieldAdButton,
                             &GameManager::priceShieldText, &Keys::ShieldPrice,
                             &GameManager::IncreaseShield};

bool Affordable(int price) {
    return price < kAdOnlyPrice && Keys::Coins.Get() >= price;
}

void ChooseFace(GameManager& gm, const BoostOffer& boost) {
    const int price = boost.key->Get();
    gm.*boost.price = price;
    const bool withCash = Affordable(price);
    gm.*boost.withCash = withCash;
    if (withCash)
        if (Text* label = (gm.*boost.priceText).Get()) label->text = GameManager::ScoreShow(price);
    SetActive(gm.*boost.coinFace, withCash);
    SetActive(gm.*boost.adFace, !withCash);
}

// The reward runs later, from the ad's notification: it holds a handle, not the manager itself.
std::function<void()> Later(GameManager& gm, void (GameManager::*action)()) {
    return [self = Ref<GameManager>(gm), action] {
        if (GameManager* manager = self.Get()) (manager->*action)();
    };
}

void Buy(GameManager& gm, const BoostOffer& boost) {
    if (!(gm.*boost.withCash)) {
        gm.ShowRewardedAds(Later(gm, boost.apply));
        return;
    }
    const int price = gm.*boost.price;
    // The faces are not chosen again on every balance change: a coin face left over from a richer balance
    // must not drive the coins below zero.
    if (!Affordable(price)) {
        gm.UpdateBoostButtonUI();
        return;
    }
    gm.UpdateCoins(-price);
    boost.key->Set(SaturatingMul(price, 2));
    (gm.*boost.apply)();
}

void Reward(const AudioClipRef& clip) {
    SoundManager::PlayClip(clip);
    Haptics::Pulse(HapticKind::MediumImpact);
}

void Announce(std::string_view event, std::string_view parameter) {
    GameEvents::Send(event, parameter, "Unlocked");
    GameEvents::Design(fmt::format("{}: {}: Unlocked", event, parameter));
}

void Play(const Ref<ParticleEffect>& particle) {
    if (ParticleEffect* effect = particle.Get()) effect->Play();
}

} // namespace

void GameManager::UpdateBoostButtonUI() {
    for (const BoostOffer* boost : {&kScore, &kSpeed, &kShield})
        ChooseFace(*this, *boost);
}

void GameManager::UpdateSpeed() {
    Buy(*this, kSpeed);
}
void GameManager::UpdateScore() {
    Buy(*this, kScore);
}
void GameManager::UpdateShield() {
    Buy(*this, kShield);
}

void GameManager::IncreaseSpeed() {
    Reward(s_stackAdd);
    Announce("Unlock_Speed", "Speed");
    Play(speedParticle);
    if (PlayerMovement->playerSpeed <= kSpeedBoostCap) SetPlayerSpeed(PlayerMovement->playerSpeed + kSpeedBoostStep);
    UpdateBoostButtonUI();
}

void GameManager::IncreaseScore() {
    Reward(s_stackAdd);
    Announce("Unlock_Score", "Score");
    Play(scoreParticle);
    GameConstants::scoreToAdd += 1;
    UpdateBoostButtonUI();
}

void GameManager::IncreaseShield() {
    Reward(s_stackAdd);
    Play(shieldParticle);
    GameConstants::shieldTime += kShieldBoostSeconds;
    GetShield();
    UpdateBoostButtonUI();
}

void GameManager::GetShield() {
    GameConstants::shieldRecieved = true;
    PlayerController->ShowShieldImage();
    Announce("Unlock_Shield", "Shield");
}

void GameManager::GetMagnetReward() {
    if (Keys::FirstMagnet.Get() == 1 && Keys::Coin.Get() > kFreeMagnetCoin) {
        GetMagnet();
        Keys::FirstMagnet.Set(0);
        return;
    }
    GameConstants::revive = false;
    ShowRewardedAds(Later(*this, &GameManager::GetMagnet));
}

void GameManager::GetMagnet() {
    GameConstants::magnetRecieved = true;
    SetActive(ui_magnetButton, false);
    PlayerController->ShowMagnetImage();
    Announce("Unlock_Magnet", "Magnet");
}

// The boost and magnet buttons of the level menu.
void GameManagerParts::RegisterBoostOperations() {
    using GM = GameManager;
    Operations::For<GM>("GameManager")
        .Add("UpdateSpeed", &GM::UpdateSpeed)
        .Add("UpdateScore", &GM::UpdateScore)
        .Add("UpdateShield", &GM::UpdateShield)
        .Add("IncreaseSpeed", &GM::IncreaseSpeed)
        .Add("IncreaseScore", &GM::IncreaseScore)
        .Add("IncreaseShield", &GM::IncreaseShield)
        .Add("GetMagnetReward", &GM::GetMagnetReward)
        .Add("GetMagnet", &GM::GetMagnet)
        .Add("GetShield", &GM::GetShield);
}
