/*
 * Carries a win-screen choice from tap to payment. While m_stop is false, Update keeps recomputing
 * the multiplied amount, so freezing the pointer also fixes the sum a stop or an ad pays. A stop
 * pays straight away and flies icons for show, whereas plain cash and the ad reward put their
 * amount in unpaid_ and fly icons that end in Pay. The once flag closes the choice, CloseLater
 * brings the unlock panel, and Refresh then clears both flags for the next showing.
 */
#include "meta/WinMultiplier.h"

#include "data/GameConstants.h"
#include "meta/AddedSounds.h"
#include "meta/SoundManager.h"
#include "platform/Checked.h"
#include "platform/Guard.h"
#include "platform/Haptics.h"
#include "platform/Log.h"
#include "platform/Operations.h"
#include "platform/World.h"
#include "platform/animation/Animator.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "run/Bursts.h"
#include "run/GameManager.h"
#include "run/SnakeController.h"
#include "services/GameEvents.h"

#include <algorithm>
#include <cmath>
#include <utility>

using namespace platform;

namespace {

constexpr float kScaleCentre = 450.0f;
constexpr float kZoneWidth = 130.0f;
// Indexed by whole zone widths from the centre, alike to left and right, so 5 lies from 390 to
// just under 520 units out. A new multiplier also needs a case in ZoneColour, or its amount turns
// white.
constexpr int kZoneMultipliers[] = {2, 3, 4, 5, 4, 3, 2};
constexpr int kPlainIcons = 3;
// Leaves time for the longest rewarded flight, whose waits for 5 icons add up to 0.5 + 5 * 0.1 +
// 0.9 = 1.9 seconds. If the screen closes sooner, OnDisable settles the amount.
constexpr float kCloseDelay = 2.0f;
constexpr const char* kAfterMultiply = "AfterMultiply";

GameManager* Manager() {
    return GameManager::inst.Get();
}

// A copy of the counter's image as it looks now: the icons that fly to it.
TemplateRef IconLike(GameObject& image) {
    const RectTransform* rect = image.GetComponent<RectTransform>();
    const Image* picture = image.GetComponent<Image>();
    const Vec2 size = rect ? rect->sizeDelta : Vec2{100.0f, 100.0f};
    const Vec4 colour = picture ? picture->color : Vec4{1.0f};
    const std::string sprite = picture ? picture->sprite : std::string();
    return MakeTemplate(std::string(image.Name()), [size, colour, sprite](GameObject& icon) {
        icon.AddComponent<RectTransform>().sizeDelta = size;
        auto& look = icon.AddComponent<Image>();
        look.color = colour;
        look.sprite = sprite;
        look.raycastTarget = false;
    });
}

} // namespace

int WinMultiplier::MultiplierAt(float x) {
    // At x = 800 the distance 350 gives 350 / 130 = 2.69, cut to index 2 and so multiplier 4; x =
    // 100 gives the same. From 910 units out no zone is left and the lowest multiplier applies.
    const float zone = std::abs(x - kScaleCentre) / kZoneWidth;
    // Also catches a position that is not a number.
    if (!(zone < static_cast<float>(std::size(kZoneMultipliers)))) return 2;
    return kZoneMultipliers[static_cast<int>(zone)];
}

Vec4 WinMultiplier::ZoneColour(int multiplier) {
    switch (multiplier) {
    case 2:
        return {0.0f, 0.5f, 1.0f, 1.0f};
    case 3:
        return {0.0f, 1.0f, 0.0f, 1.0f};
    case 4:
        return {1.0f, 0.75f, 0.0f, 1.0f};
    case 5:
        return {1.0f, 0.0f, 0.0f, 1.0f};
    default:
        return {1.0f, 1.0f, 1.0f, 1.0f};
    }
}

void WinMultiplier::OnEnable() {
    Refresh();
    ShowInterAd();
}

void WinMultiplier::Start() {
    cash = GameObject::Find(kCashImageName);
    if (!cash) Log::Error("WinMultiplier: no \"{}\" image to fly the cash to", kCashImageName);
    UpdateCoins();
}

void WinMultiplier::Update() {
    if (m_stop) {
        SetPointerSwinging(false);
        return;
    }
    SetPointerSwinging(true);
    watchAdsCoins = currentCoins * multiplyVal;
    if (Text* label = multiplyCoinsText.Get()) {
        label->text = GameManager::ScoreShow(watchAdsCoins);
        label->color = textColor;
    }
}

void WinMultiplier::OnDisable() {
    ClearIcons();
    // A flight cut short by closing the screen still pays what the player chose.
    if (unpaid_) Pay();
}

void WinMultiplier::UpdateCoins() {
    currentCoins = SnakeController::m_cash;
    if (Text* label = currentCoinsText.Get()) label->text = GameManager::ScoreShow(currentCoins);
}

void WinMultiplier::StopPointer() {
    if (once) return;
    // A pointer frozen by an ad that paid nothing swings again with every choice still open: marking the
    // reward as taken here would leave no control that pays or closes the screen.
    if (m_stop) {
        m_stop = false;
        return;
    }
    m_stop = true;
    // Paid without setting unpaid_, so neither the end of the icon flight nor OnDisable adds the
    // amount a second time.
    if (GameManager* manager = Manager()) manager->UpdateCoins(watchAdsCoins);
    Celebrate(true);
    CloseLater();
    once = true;
}

void WinMultiplier::GetCoins() {
    m_stop = true;
    // Tests once and not m_stop, so the plain cash can still be taken while an ad holds the
    // pointer frozen. An ad reward that arrives later finds once set and pays nothing.
    if (once) return;
    StartFlight(PlainFlight());
    CloseLater();
    once = true;
}

void WinMultiplier::WatchVideo(int val) {
    if (m_stop) return;
    m_stop = true;
    // GetRewardedCoins pays for the multiplied name alone, so with a val of 0 the ad's callback
    // returns without effect.
    buttonName = val != 0 ? kAfterMultiply : "unlock";
    // The screen may be gone by the time the ad pays.
    Ref<WinMultiplier> self(*this);
    if (GameManager* manager = Manager())
        manager->ShowRewardedAds([self] {
            if (WinMultiplier* screen = self.Get()) screen->GetRewardedCoins();
        });
}

void WinMultiplier::GetRewardedCoins() {
    // A reward that arrives after another choice has paid, or after the screen closed, pays nothing more.
    if (buttonName != kAfterMultiply || once || !gameObject().ActiveInHierarchy()) return;
    once = true;
    GameEvents::Send("Score", "Win_Score", "Doubled");
    GameEvents::Design("Socre: Win_Score: Doubled");
    // The pointer's position sets just the number of icons, 2 to 5; the sum paid is watchAdsCoins
    // as Update last left it.
    StartFlight(RewardedFlight(CalculateMultiplier()));
    CloseLater();
}

void WinMultiplier::Refresh() {
    watchAdsCoins = 0;
    m_stop = false;
    once = false;
}

int WinMultiplier::CalculateMultiplier() {
    return MultiplierAt(Require(_imgPos.Get(), "the win pointer's rectangle").AnchoredPosition().x);
}

void WinMultiplier::ShowInterAd() {
    // A stored pacing of 0 or less would divide by zero: it asks at every win screen, as 1 does.
    const int levelPerAd = std::max(GameConstants::LevelPerAd, 1);
    // Tested before the counter rises: with a pacing of 3, counts 0, 3 and 6 ask for an ad and
    // those between do not.
    if (GameConstants::AdsCounter % levelPerAd == 0)
        if (GameManager* manager = Manager()) manager->ShowInterstitialAd();
    GameConstants::AdsCounter += 1;
}

void WinMultiplier::ShowUnlockPanel() {
    if (GameManager* manager = Manager()) manager->ShowUnlockPanel();
    Refresh();
}

void WinMultiplier::CloseLater() {
    Invoke("ShowUnlockPanel", kCloseDelay, [this] { ShowUnlockPanel(); });
}

// Update calls this every frame, so changing m_stop is enough to freeze or free the pointer.
void WinMultiplier::SetPointerSwinging(bool swinging) {
    if (Image* pointer = _pointer.Get())
        if (Animator* swing = pointer->gameObject().GetComponent<Animator>()) swing->SetEnabled(swinging);
}

// Relies on the screen's hierarchy: the icon layer is two levels above the multiplied amount's
// text, so moving that text under another parent moves the icons too.
WinMultiplier::Flight WinMultiplier::PlainFlight() const {
    const Text& amount = Require(multiplyCoinsText.Get(), "the win screen's multiplied amount");
    const Transform& row = Require(amount.transform().Parent(), "the multiplied amount's row");
    return {kPlainIcons, Require(currentCoinsText.Get(), "the win screen's plain amount").gameObject(),
            Require(row.Parent(), "the win screen's icon layer").gameObject(), currentCoins};
}

WinMultiplier::Flight WinMultiplier::RewardedFlight(int icons) const {
    const Text& amount = Require(multiplyCoinsText.Get(), "the win screen's multiplied amount");
    const Transform& row = Require(amount.transform().Parent(), "the multiplied amount's row");
    return {icons, row.GetChild(0).gameObject(), row.gameObject(), watchAdsCoins};
}

void WinMultiplier::StartFlight(Flight flight) {
    // Recorded before the sequence starts, so closing the screen during the first half second
    // still pays through OnDisable.
    unpaid_ = flight.pays;
    StartSequence("CashFlight", CashFlight(std::move(flight)));
}

// Takes the flight by value because the coroutine goes on after its caller returns and a reference
// would dangle.
Sequence WinMultiplier::CashFlight(Flight flight) {
    co_await Wait(0.5f);
    for (int i = 0; i < flight.icons; ++i) {
        // Guarded because Pay comes after this loop: an icon that cannot be made must not cost the
        // player the coins.
        RunGuarded("WinMultiplier cash icon", [&] { LaunchIcon(flight); });
        co_await Wait(0.1f);
        Haptics::Pulse(HapticKind::MediumImpact);
    }
    if (GameManager* manager = Manager()) SoundManager::PlayClip(manager->s_addcash);
    // The last icon set off 0.1 seconds before this wait, so its one-second tweens have run their
    // length when the icons are cleared.
    co_await Wait(0.9f);
    if (GameObject* image = cash.Get()) Tween::ScaleFrom(image->transform(), {0.3f, 0.3f, 0.0f}, 0.25f);
    ClearIcons();
    // False after a stop, which has already been paid and celebrated.
    if (Pay()) Celebrate(false);
}

void WinMultiplier::LaunchIcon(const Flight& flight) {
    GameObject& image = Require(cash.Get(), "the coin counter's cash image");
    const Vec3 from = Require(flight.start.Get(), "the cash icons' start").transform().Position();
    Transform& under = Require(flight.parent.Get(), "the cash icons' layer").transform();
    GameObject& icon = Instantiate(*IconLike(image), from, QuatIdentity(), &under);
    icon.transform().SetLocalScale(Vec3{1.0f});
    cashParticles.emplace_back(icon);
    const Vec3 to = image.transform().Position();
    Tween::MoveX(icon.transform(), to.x, 1.0f);
    Tween::MoveY(icon.transform(), to.y, 1.0f);
    Tween::RotateTo(icon.transform(), image.transform().Rotation(), 1.0f);
}

void WinMultiplier::ClearIcons() {
    for (const ObjectRef& icon : cashParticles)
        if (GameObject* flying = icon.Get()) Destroy(*flying);
    cashParticles.clear();
}

bool WinMultiplier::Pay() {
    // Emptied before the manager is called, so the flight's end and OnDisable cannot both pay the
    // same amount. An amount of 0 still counts as a payment and is celebrated.
    const std::optional<int> amount = std::exchange(unpaid_, std::nullopt);
    if (GameManager* manager = Manager(); manager && amount) manager->UpdateCoins(*amount);
    return amount.has_value();
}

// A stop has paid already: its icons only show the coins going to the counter.
void WinMultiplier::Celebrate(bool stopped) {
    Bursts::Confetti();
    if (!stopped) {
        SoundManager::PlayClip(AddedSounds::celebration);
        return;
    }
    SoundManager::PlayClip(AddedSounds::stopPointer);
    // Guarded because StopPointer still has to schedule the closing and set once after this, even
    // if the icons fail.
    if (multiplyCoinsText && cash)
        RunGuarded("WinMultiplier stop icons",
                   [&] { StartSequence("CashFlight", CashFlight(RewardedFlight(multiplyVal))); });
}

// The win screen's controls.
void WinMultiplier::RegisterOperations() {
    using WM = WinMultiplier;
    // WatchVideo's argument is just tested against 0; the factor itself comes from multiplyVal.
    Operations::For<WM>("WinMultiplier")
        .Add("UpdateCoins", &WM::UpdateCoins)
        .Add("StopPointer", &WM::StopPointer)
        .Add("GetCoins", &WM::GetCoins)
        .Add("Refresh", &WM::Refresh)
        .Add("ShowInterAd", &WM::ShowInterAd)
        .Add("ShowUnlockPanel", &WM::ShowUnlockPanel)
        .Add("WatchVideo", &WM::WatchVideo, {"multiplier"});
}
