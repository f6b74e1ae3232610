/*
 * Drives the panel that uncovers a shape or hand a little more on each visit and gives it as a
 * prize once complete. Progress lives in Keys::Render as the part still covered: 1.0 is 0 percent
 * and 0 is 100 percent. SetButton picks the target and StartDonutUnlock starts the fill; the
 * UnlockDounut sequence then either opens the claim panel or starts the moving bonus offer.
 * WatchVideo freezes that offer and GetReward stores the frozen value, while ClaimReward leads to
 * GetUnlockReward, which hands the item to the store.
 */
#include "meta/UnlockShape.h"

#include "data/GameConstants.h"
#include "data/StoredKeys.h"
#include "meta/Store.h"
#include "platform/Checked.h"
#include "platform/Operations.h"
#include "platform/animation/Animator.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "run/GameManager.h"
#include "services/GameEvents.h"

#include <fmt/format.h>

#include <cmath>

using namespace platform;

namespace {

// One visit uncovers about 39 points, so an untouched item goes from 1.0 to about 0.61, then 0.22,
// and is complete on the third visit.
constexpr float kGainPerLevel = 0.39f;
constexpr float kBonusSpan = 0.19f;
// Height of the bar's 0 and of each percentage point: the bar spans -330 to 330.
constexpr float kBarBottom = -330.0f;
// 50 percent lies at 50 * 6.6 - 330 = 0, the middle of the bar.
constexpr float kBarPerPoint = 6.6f;
// At 6.6 per point this is 20 points of the bar.
constexpr float kBonusWindowHeight = 132.0f;
constexpr int kTargetKinds = 6; // a stored index of 6 (the fallback) means the first target

float Percent(float remaining) {
    return 100.0f - remaining * 100.0f;
}

Button* PushButton(const ObjectRef& object) {
    GameObject* target = object.Get();
    return target ? target->GetComponent<Button>() : nullptr;
}

void MoveTo(const Ref<RectTransform>& rect, Vec2 position) {
    if (RectTransform* target = rect.Get()) target->anchoredPosition = position;
}

} // namespace

// Picture i gives chain code i and store item i + 1, the same pairing as Store::ChainCode:
// "Render_02" gives code 2 and item 3. Any other name falls to item 0 with code 5.
UnlockShape::Prize UnlockShape::PrizeOf(std::string_view pictureName) {
    static constexpr std::string_view kPictures[] = {"Render_00", "Render_01", "Render_02", "Render_03", "Render_04"};
    for (int i = 0; i < 5; ++i)
        if (pictureName == kPictures[i]) return {i, i + 1};
    return {5, 0};
}

// A remaining part of 0.61 reads "39%", or "38%" when full is 99.
std::string UnlockShape::PercentText(float remaining, float full) {
    return fmt::format("{}%", std::lround(full - remaining * 100.0f));
}

// Lets SetButton change kind once more on this visit.
void UnlockShape::OnEnable() {
    recallCounter = 0;
}

// Resets the panel, then settles which kind is being uncovered. It may call itself once, after
// changing kind.
void UnlockShape::SetButton() {
    unlockingHand = Keys::UnlockingHand.Get();
    const int shapeTarget = Keys::UnlockIndex.Get(6) % kTargetKinds;
    const int handTarget = Keys::UnlockHandIndex.Get(6) % kTargetKinds;

    m_stop = false;
    SetActive(skipButton, false);
    renderValue = Keys::Render.Get();
    if (Text* text = shapePercentText.Get())
        if (auto* rect = text->gameObject().GetComponent<RectTransform>()) rect->anchoredPosition = {0.0f, 0.0f};
    SetActive(unlockButton, false);
    // A new visit offers the bonus again, even if the last one's ad was asked for.
    if (Button* button = PushButton(unlockButton)) button->interactable = true;
    SetActive(ui_ClaimPanel, false);
    for (const auto* line : {&startLine, &endLine})
        if (RectTransform* rect = line->Get()) rect->gameObject().SetActive(false);

    Image3D = unlockingHand == 1 ? Hand3D : Shape3D;
    shapeIndex = unlockingHand == 1 ? handTarget : shapeTarget;

    // The count comes from the chosen kind but the index is used on both, so the other must have
    // at least as many models.
    Transform& models = Image3D->transform();
    for (int i = 0; i < models.ChildCount(); ++i) {
        Shape3D->transform().GetChild(i).gameObject().SetActive(false);
        Hand3D->transform().GetChild(i).gameObject().SetActive(false);
        models.GetChild(i).gameObject().SetActive(false);
    }

    // A target past the last picture means that kind has nothing left. If both are finished the
    // level simply ends; if one is, the other kind is stored and SetButton runs again. The counter
    // makes the second pass skip this test, so the recursion stops.
    if (recallCounter == 0) {
        const int last = static_cast<int>(shapes.size()) - 1;
        const bool shapesDone = shapeTarget > last;
        const bool handsDone = handTarget > last;
        if (shapesDone && handsDone) {
            NextLevel(false);
            return;
        }
        if (shapesDone != handsDone) {
            Keys::UnlockingHand.Set(shapesDone ? 1 : 0);
            recallCounter += 1;
            SetButton();
            return;
        }
    }
    StartDonutUnlock();
}

void UnlockShape::StartDonutUnlock() {
    const bool hand = unlockingHand == 1;
    shapeImage->sprite = At(hand ? shapesHandBorder : shapesBorder, shapeIndex, "target outline");
    renderImage->sprite = At(hand ? shapesHand : shapes, shapeIndex, "target picture");

    const float remaining = Keys::Render.Get();
    // An item already complete goes straight to the claim panel, with no fill to play.
    if (Percent(remaining) < 100.0f) {
        ShowPercent(remaining);
        StartSequence("UnlockDounut", UnlockDounut());
    } else {
        ShowClaimPanel();
    }
    StartSequence("ShakeButton", ShakeButton());
}

// Lowers the covered part in steps of 0.015. The last step may pass the floor: from 0.22, fifteen
// steps end near -0.005, which is why completeness is tested with >= 100 and not with equality.
Sequence UnlockShape::UnlockDounut() {
    float value = Keys::Render.Get();
    float floor = Keys::Render.Get() - kGainPerLevel;
    if (!(floor > 0.0f)) floor = 0.0f;
    while (value > floor) {
        renderImage->fillAmount = value;
        ShowPercent(value);
        value -= 0.015f;
        co_await Wait(0.035f);
    }
    co_await Wait(0.5f);
    // Stored before the percent is worked out, since the test below and BonusUnlock both read the
    // key again.
    Keys::Render.Set(value);

    const float percent = Percent(Keys::Render.Get());
    if (percent >= 100.0f) {
        MoveTo(startLine, {startLine->anchoredPosition.x, 0.0f});
        MoveTo(endLine, {startLine->anchoredPosition.x, 0.0f});
        startLine->gameObject().SetActive(false);
        endLine->gameObject().SetActive(false);
        ShowClaimPanel();
    } else if (GameConstants::isRewardedAdReady) {
        PlaceBonusWindow(percent);
        StartSequence("BonusUnlock", BonusUnlock());
    }
    SetActive(skipButton, true);
    SetActive(unlockButton, true);
}

// At 39 percent the start line sits at 39 * 6.6 - 330 = -72.6, the end line at 59.4 and the text
// midway at -6.6.
void UnlockShape::PlaceBonusWindow(float percent) {
    const Vec2 start{startLine->anchoredPosition.x, percent * kBarPerPoint + kBarBottom};
    startLine->anchoredPosition = start;
    startLine->gameObject().SetActive(true);
    endLine->anchoredPosition = {endLine->anchoredPosition.x, start.y + kBonusWindowHeight};
    endLine->gameObject().SetActive(true);
    if (auto* text = shapePercentText->gameObject().GetComponent<RectTransform>())
        text->anchoredPosition = start + Vec2{0.0f, kBonusWindowHeight / 2.0f};
}

Sequence UnlockShape::BonusUnlock() {
    float value = Keys::Render.Get();
    const float top = value;
    float bottom = Keys::Render.Get() - kBonusSpan;
    if (bottom < 0.0f) bottom = 0.0f;
    if (m_stop) co_return;
    // Each step waits before it moves on, so a press keeps the value the player sees.
    for (;;) {
        while (value > bottom) {
            ShowPercent(value);
            renderImage->fillAmount = value;
            renderValue = value;
            co_await Wait(0.03f);
            if (!m_stop) value -= 0.01f;
        }
        // The way back up reads one point less for the same fill.
        while (value < top) {
            ShowPercent(value, 99.0f);
            renderImage->fillAmount = value;
            renderValue = value;
            co_await Wait(0.03f);
            if (!m_stop) value += 0.01f;
        }
        co_await Wait(0.05f);
        if (m_stop) co_return;
    }
}

// Repeats until WatchVideo makes the button non-interactable. SetButton makes it interactable
// again, and StartDonutUnlock starts a new sequence.
Sequence UnlockShape::ShakeButton() {
    while (Button* button = PushButton(unlockButton)) {
        if (!button->interactable) co_return;
        Tween::PunchScale(unlockButton->transform(), {0.1f, 0.1f, 0.1f}, 2.0f);
        co_await Wait(2.5f);
    }
}

void UnlockShape::WatchVideo() {
    if (m_stop) return;
    // Freezes the sweep and also turns away a second press while the ad is up.
    m_stop = true;
    if (Button* button = PushButton(unlockButton)) button->interactable = false;
    GameManager::inst->ShowRewardedAds([self = Ref<UnlockShape>(this)] {
        if (self) self->GetReward();
    });
}

void UnlockShape::GetReward() {
    GameEvents::Send("Shape_Unlock", "Claimed", "Percent");
    GameEvents::Design("Shape_Unlock: Claimed: Percent");
    // A picture still partly covered takes the frozen bonus value; a fully uncovered one goes to
    // the claim.
    if (renderImage->fillAmount > 0.0f) {
        renderImage->fillAmount = renderValue;
        Keys::Render.Set(renderValue);
        Invoke("StartNextLevel", 1.0f, [this] { StartNextLevel(); });
    } else {
        ShowClaimPanel();
    }
}

void UnlockShape::ClaimReward() {
    GameConstants::revive = false;
    GameManager::inst->ShowRewardedAds([self = Ref<UnlockShape>(this)] {
        if (self) self->GetUnlockReward();
    });
}

void UnlockShape::GetUnlockReward() {
    GameEvents::Send("Shape_Unlock", "Claimed", "Shape");
    GameEvents::Design("Shape_Unlock: Claimed: Shape");
    // The prize is read from the picture on show, so the sprite must still be the target's when
    // the reward arrives.
    const Prize prize = PrizeOf(renderImage->sprite);
    const bool hand = unlockingHand == 1;
    (hand ? Keys::Hand : Keys::Shape).Set(prize.chainCode);
    // The store records the item and also draws this kind's next target.
    if (hand)
        tempStore->UpdateUnlockedHands(prize.storeItem);
    else
        tempStore->UpdateUnlockedShapes(prize.storeItem);

    // NextLevel switches the animator back on.
    SetAnimatorEnabled(false);
    Tween::PunchRotation(Image3D->transform(), {0.0f, 0.0f, 60.0f}, 1.8f);
    Tween::PunchScale(Image3D->transform(), {0.2f, 0.2f, 0.0f}, 1.8f);

    Keys::Render.Set(1.0f);
    GameConstants::revive = false;
    Keys::CanShowTutorial.Set(0);
    Invoke("StartNextLevel", 1.0f, [this] { StartNextLevel(); });
}

void UnlockShape::NextLevel(bool changeShape) {
    // Leaving by a control while a reward's delayed leave is pending must not complete the level twice.
    CancelInvoke("StartNextLevel");
    GameConstants::revive = false;
    SetAnimatorEnabled(true);
    Keys::Render.Set(Keys::Render.Get());
    // A complete item left unclaimed is given up: the count starts again at 0 percent.
    if (Percent(Keys::Render.Get()) >= 100.0f) Keys::Render.Set(1.0f);
    GameManager::inst->LevelComplete();
    // Item 0 unlocks nothing; the calls only draw a new target for each kind.
    if (changeShape) {
        tempStore->UpdateUnlockedShapes(0);
        tempStore->UpdateUnlockedHands(0);
    }
}

void UnlockShape::ShowPercent(float remaining, float full) {
    const std::string text = PercentText(remaining, full);
    if (Text* bar = shapePercentText.Get()) bar->text = text;
    if (Text* button = buttonPercenttext.Get()) button->text = text;
}

void UnlockShape::ShowClaimPanel() {
    claimImage->sprite = renderImage->sprite;
    // SetButton hid the models earlier, so only the target's appears.
    Image3D->transform().GetChild(shapeIndex).gameObject().SetActive(true);
    SetActive(ui_ClaimPanel, true);
}

void UnlockShape::SetAnimatorEnabled(bool enabled) {
    if (GameObject* models = Image3D.Get())
        if (auto* animator = models->GetComponent<Animator>()) animator->SetEnabled(enabled);
}

// The unlock panel's ad, skip and claim controls.
void UnlockShape::RegisterOperations() {
    Operations::For<UnlockShape>("UnlockShape")
        .Add("SetButton", &UnlockShape::SetButton)
        .Add("StartDonutUnlock", &UnlockShape::StartDonutUnlock)
        .Add("WatchVideo", &UnlockShape::WatchVideo)
        .Add("GetReward", &UnlockShape::GetReward)
        .Add("ClaimReward", &UnlockShape::ClaimReward)
        .Add("GetUnlockReward", &UnlockShape::GetUnlockReward)
        .Add("StartNextLevel", &UnlockShape::StartNextLevel)
        .Add("NextLevel", &UnlockShape::NextLevel, {"changeShape"});
}
