/*
 * Gives the boost buttons their two alternative faces and fills the bonus offer with its controls.
 * BuildBoostFaces walks a table of member pointers and passes each row to AddFaces, which reads
 * the button from the manager and writes the new faces, price text and particle back into it.
 * BuildBonusOffer stores nothing itself: its buttons reach the panel's BonusLevel through
 * operation names.
 */
#include "content/BoostScreen.h"

#include "content/UiKit.h"
#include "meta/BonusLevel.h"
#include "platform/Checked.h"
#include "platform/Operations.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "run/GameManager.h"
#include "run/SnakeController.h"

#include <string>

using namespace platform;

namespace {

using uikit::kWhite;

GameObject& Picture(GameObject& parent, std::string name, Vec2 position, Vec2 size, Vec4 colour, std::string sprite) {
    return uikit::Picture(parent, std::move(name), position, size, colour, std::move(sprite)).gameObject();
}

// One boost described as pointers to GameManager members, so the same code can serve every row of
// the table. AddFaces reads button, which must already be set, and fills the other four members.
struct BoostFace {
    ObjectRef GameManager::*button;
    ObjectRef GameManager::*coinFace;
    ObjectRef GameManager::*adFace;
    Ref<Text> GameManager::*priceText;
    Ref<ParticleEffect> GameManager::*particle;
    Vec4 particleColour;
};

constexpr BoostFace kFaces[] = {
    {&GameManager::ui_IncreaseSpeed,
     &GameManager::PriceSpeed,
     &GameManager::speedAdButton,
     &GameManager::priceSpeedText,
     &GameManager::speedParticle,
     {0.3f, 0.8f, 1.0f, 1.0f}},
    {&GameManager::ui_IncreaseScore,
     &GameManager::PriceScore,
     &GameManager::scoreAdButton,
     &GameManager::priceScoreText,
     &GameManager::scoreParticle,
     {1.0f, 0.85f, 0.2f, 1.0f}},
    {&GameManager::ui_Shield,
     &GameManager::PriceShield,
     &GameManager::shieldAdButton,
     &GameManager::priceShieldText,
     &GameManager::shieldParticle,
     {0.5f, 1.0f, 0.5f, 1.0f}},
};

// Both faces sit under the caption; the game shows one of them.
void AddFaces(GameManager& m, GameObject& hand, const BoostFace& face) {
    GameObject& button = Require((m.*face.button).Get(), "boost button");
    // The ad face below has the same position and size, so swapping the two does not shift the
    // layout. Keep the order of creation, since the child indices listed in the header follow from
    // it.
    GameObject& coins = Picture(button, "CoinFace", {0.0f, -70.0f}, {160.0f, 50.0f}, {0.0f, 0.0f, 0.0f, 0.4f}, "");
    Picture(coins, "Icon", {-50.0f, 0.0f}, {40.0f, 40.0f}, kWhite, "coin");
    m.*face.priceText = uikit::Label(coins, "Price", "40", {20.0f, 0.0f}, 30, {100.0f, 50.0f});
    m.*face.coinFace = coins;
    m.*face.adFace = Picture(button, "AdFace", {0.0f, -70.0f}, {160.0f, 50.0f}, kWhite, "watch_ad");

    // A child of the hand and not of the button, so switching the button off does not switch off
    // the burst.
    GameObject& burst = GameObject::Create(std::string(button.Name()) + "Particle", &hand.transform());
    auto& particle = burst.AddComponent<ParticleEffect>();
    particle.startColor = face.particleColour;
    m.*face.particle = particle;
}

void OfferButton(GameObject& panel, std::string name, std::string caption, std::string operation, Vec2 position) {
    uikit::PushButton(panel, std::move(name), std::move(caption), position,
                      Operations::Bind(panel, std::move(operation)));
}

} // namespace

void BuildBoostFaces(GameManager& manager, SnakeController& chain) {
    for (const BoostFace& face : kFaces)
        AddFaces(manager, chain.gameObject(), face);
}

void BuildBonusOffer(GameObject& panel) {
    // The buttons below name BonusLevel operations and are bound to this panel, so the component
    // belongs on this same object.
    panel.AddComponent<BonusLevel>();
    OfferButton(panel, "WatchAd", "Watch ad", "BonusLevel.WatchAd", {0.0f, -150.0f});
    OfferButton(panel, "Play", "Play", "BonusLevel.StartBonusLevel", {0.0f, -300.0f});
    OfferButton(panel, "Skip", "No thanks", "BonusLevel.SkipBonusLevel", {0.0f, -450.0f});
}
