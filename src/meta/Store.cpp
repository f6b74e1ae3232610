/*
 * Runs the store panel from stored ownership to the item on the chain. Reload reads the two
 * ownership lists, binds the open tab's objects to Item, marks what is owned and applies the
 * remembered selection. An unlock puts the drawn item in indexCount, and UnlockDounut records it
 * and raises the use-now panel; UseDonut or SkipUse then ends that step. Between the two,
 * m_Pressed holds back further unlocks, because indexCount must still name the new item.
 * UpdateStoreUI rebuilds tempList, the pool for random draws, so it has to run after ownership
 * changes.
 */
#include "meta/Store.h"

#include "data/OwnedText.h"
#include "data/StoredKeys.h"
#include "meta/SoundManager.h"
#include "platform/Checked.h"
#include "platform/Log.h"
#include "platform/Operations.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "run/GameManager.h"
#include "services/Data.h"
#include "services/GameEvents.h"

#include <algorithm>
#include <fmt/format.h>

using namespace platform;

namespace {

enum class Look { Locked, Owned, Selected };

GameManager& Manager() {
    return Require(GameManager::inst.Get(), "GameManager");
}

GameObject& ChildOf(const ObjectRef& parent, int index, const char* what) {
    return Require(parent.Get(), what).transform().GetChild(index).gameObject();
}

void DeactivateChildren(const ObjectRef& parent) {
    if (GameObject* holder = parent.Get())
        for (int i = 0; i < holder->transform().ChildCount(); ++i)
            holder->transform().GetChild(i).gameObject().SetActive(false);
}

// Only the Owned look can be pressed: a locked item cannot be selected, and the selected one
// cannot be selected again.
void SetLook(GameObject& item, Look look) {
    if (auto* button = item.GetComponent<Button>()) button->interactable = look == Look::Owned;
    item.transform().GetChild(0).gameObject().SetActive(look == Look::Selected);
    item.transform().GetChild(2).gameObject().SetActive(look == Look::Locked);
}

// Shows an item's picture (its child 1) on `target`, keeping the picture's aspect.
void ShowPicture(Image* target, GameObject& item) {
    if (!target) return;
    if (const auto* picture = item.transform().GetChild(1).gameObject().GetComponent<Image>())
        target->sprite = picture->sprite;
    target->preserveAspect = true;
}

void SetInteractable(const Ref<Button>& button, bool interactable) {
    if (Button* target = button.Get()) target->interactable = interactable;
}

// The level start repairs the stored texts; one written since (a scenario) is read the same way here.
Store::Owned ReadOwned(const Keys::StoredText& key, const std::string& stored) {
    // A text that fails the check is replaced by the checked text and logged, so a bad stored
    // value does not stop the store from opening.
    const OwnedText checked = CheckOwnedText(stored, key.fallback);
    if (!checked.fault.empty())
        Log::Warning("Stored \"{}\" of \"{}\" {}; reading it as \"{}\"", key.name, stored, checked.fault, checked.text);
    return Store::ParseOwned(checked.text);
}

} // namespace

// Position decides the item, and any digit from 1 to 9 there marks it owned: "0a2300" gives {0, 0,
// 2, 3, 0, 0}. A short text leaves the remaining items locked. The loop starts at 1 because entry
// 0 is 0 in either case.
Store::Owned Store::ParseOwned(std::string_view text) {
    Owned owned{};
    for (std::size_t i = 1; i < owned.size() && i < text.size(); ++i)
        if (text[i] >= '1' && text[i] <= '9') owned[i] = static_cast<int>(i);
    return owned;
}

// Entries are 0 or their own index, both one digit, so the text keeps one character per item: {0,
// 1, 0, 3, 0, 0} becomes "010300".
std::string Store::EncodeOwned(const Owned& owned) {
    std::string text;
    for (const int entry : owned)
        text += std::to_string(entry);
    return text;
}

void Store::LoadOwned() {
    tempShapeStr = Keys::Shapes.Get();
    tempHandStr = Keys::Hands.Get();
    priceIndex = Keys::ShapePrice.Get();
    unlockedShapes = ReadOwned(Keys::Shapes, tempShapeStr);
    unlockedHands = ReadOwned(Keys::Hands, tempHandStr);
}

// Both lists are written together, so both must have been loaded first.
void Store::StoreOwned() const {
    Keys::Shapes.Set(EncodeOwned(unlockedShapes));
    Keys::Hands.Set(EncodeOwned(unlockedHands));
}

void Store::OnEnable() {
    Reload();
}

// The tab flag is set before Reload, which opens the tab from it; during the tutorial Reload turns
// it back to the hands.
void Store::ShowShapePanel() {
    SetActive(ui_DonutButton, true);
    SetActive(ui_HandButton, false);
    showingHands = false;
    Reload();
}

void Store::ShowHandPanel() {
    SetActive(ui_DonutButton, false);
    SetActive(ui_HandButton, true);
    showingHands = true;
    Reload();
}

void Store::ShowBoxesPanel() {
    SetActive(ui_DonutButton, false);
    SetActive(ui_HandButton, false);
    SetUnlockButtons(true);
}

// Order matters here. The lists are loaded before the items are marked, the unlock buttons are
// shown before UpdateStoreUI may hide them, and the selection comes last because UpdateStoreUI
// wipes the selection mark.
void Store::Reload() {
    GameManager& gm = Manager();
    LoadOwned();
    SetActive(ui_tutorialPanel, false);
    adWatched = false;
    std::fill(Item.begin(), Item.end(), ObjectRef{});
    if (gm.showTutorial) showingHands = true;
    SetUnlockButtons(true);
    OpenTab();
    UpdateStoreUI();

    selectedShape = Keys::SelectedShape.Get(0);
    selectedHand = Keys::SelectedHand.Get(0);
    if (showingHands)
        SelectHand(selectedHand);
    else
        SelectDounut(selectedShape);

    m_Pressed = false;
    if (gm.showTutorial) {
        // The tutorial cannot be closed yet; ShowCloseTutorial frees this button after the use-now
        // step.
        SetInteractable(TutorialCloseButton, false);
        SetActive(ui_tutorialPanel, true);
    }
    SetActive(ui_useNowPanel, false);
    SetActive(ui_Show3D, true);
    DeactivateChildren(ui_Image3D);
}

void Store::OpenTab() {
    SetActive(ui_HandButton, showingHands);
    SetActive(ui_DonutButton, !showingHands);
    // From here on these two references stand for the open tab's models, so later code need not
    // ask which tab is open.
    ui_Image3D = showingHands ? ui_useHand3D : ui_useImage3D;
    ui_Show3D = showingHands ? ui_ShowHand3D : ui_ShowImage3D;
    SetActive(shapeItems, !showingHands);
    SetActive(handItems, showingHands);
    indexCount = showingHands ? Keys::UnlockHandIndex.Get(0) : Keys::UnlockIndex.Get(0);
    const ObjectRef& items = showingHands ? handItems : shapeItems;
    for (int i = 0; i < static_cast<int>(Item.size()); ++i)
        Item[i] = ChildOf(items, i, "store items");
    // The stored target is capped at the last valid position in Item.
    indexCount = std::min(indexCount, static_cast<int>(Item.size()) - 1);
}

// Item 0 stays in the locked look here, since the second loop starts at 1. Select puts that right,
// so a call to this needs a selection after it.
void Store::UpdateStoreUI() {
    tempList.clear();
    for (const ObjectRef& item : Item)
        if (GameObject* object = item.Get()) SetLook(*object, Look::Locked);
    const Owned& owned = OpenOwned();
    for (int item = 1; item < kItemCount; ++item) {
        if (owned[item] != 0)
            SetLook(Require(At(Item, item, "store item").Get(), "store item"), Look::Owned);
        else
            tempList.push_back(item);
    }
    RefreshCashButton();
    // With nothing left to draw, both ways of unlocking are withdrawn.
    if (tempList.empty()) SetUnlockButtons(false);
}

// Coins equal to the price are enough. This runs again whenever the price index or the item list
// changes.
void Store::RefreshCashButton() {
    const int price = At(shapePrice, priceIndex, "shape price");
    GameObject* button = CashButton.Get();
    if (!button) return;
    if (auto* label = button->transform().GetChild(0).gameObject().GetComponent<Text>())
        label->text = GameManager::ScoreShow(price);
    if (auto* push = button->GetComponent<Button>()) push->interactable = Keys::Coins.Get(0) >= price;
}

void Store::SetUnlockButtons(bool shown) {
    SetActive(CashButton, shown);
    SetActive(FreeButton, shown);
}

void Store::SelectDounut(int item) {
    Select(false, item);
}
void Store::SelectHand(int item) {
    Select(true, item);
}

// Serves both kinds, whichever tab is open: it stores the choice, moves the selection mark, shows
// the picture and preview, then applies the item to the chain.
void Store::Select(bool hand, int item) {
    GameManager& gm = Manager();
    if (hand) SoundManager::PlayClip(gm.s_stackAdd);
    // Remembered too, so that keeping the old item after an unlock keeps the one chosen last.
    (hand ? selectedHand : selectedShape) = item;
    (hand ? Keys::SelectedHand : Keys::SelectedShape).Set(item);

    const ObjectRef& items = hand ? handItems : shapeItems;
    // Resets the previous selection to plain owned. Locked entries hold 0, so they land on item 0,
    // which is always owned, and never touch a locked item.
    for (const int entry : hand ? unlockedHands : unlockedShapes)
        SetLook(ChildOf(items, entry, "store item"), Look::Owned);
    GameObject& chosen = ChildOf(items, item, "store item");
    SetLook(chosen, Look::Selected);

    if (GameObject* show = ui_showImage.Get()) ShowPicture(show->GetComponent<Image>(), chosen);
    // Both kinds' previews are cleared so that one model remains, even when the kind changes.
    DeactivateChildren(ui_ShowImage3D);
    DeactivateChildren(ui_ShowHand3D);
    ChildOf(hand ? ui_ShowHand3D : ui_ShowImage3D, item, "store preview").SetActive(true);

    (hand ? Keys::Hand : Keys::Shape).Set(ChainCode(item));
    if (hand)
        gm.ChangeHand();
    else
        gm.ChangeDonutShape();
}

// Returns false and leaves indexCount alone when nothing is locked. The pool holds items 1 to 5,
// as UpdateStoreUI never adds item 0.
bool Store::PickLockedItem() {
    if (tempList.empty()) return false;
    indexCount = tempList[static_cast<std::size_t>(Random::Range(0, static_cast<int>(tempList.size())))];
    return true;
}

// An unlock while the use-now panel is up is ignored before anything is drawn: Use reads `indexCount`.
void Store::UnlockWithCash() {
    if (m_Pressed || !PickLockedItem()) return;
    GameManager& gm = Manager();
    adWatched = false;
    gm.HideStoreTutorial();
    SetActive(ui_tutorialPanel, false);
    const int price = At(shapePrice, priceIndex, "shape price");
    // Too few coins ends the attempt before anything is charged or unlocked; the next press draws
    // afresh.
    if (Keys::Coins.Get(0) < price) return;
    gm.UpdateCoins(-price);
    // UnlockDounut refreshes the cash button at the old price, and RaisePrice then refreshes it at
    // the new one.
    UnlockDounut();
    RaisePrice();
}

// The values 3 and 5 name the item to unlock; other values ask for a random locked one.
void Store::WatchVideo(int item) {
    if (m_Pressed) return;
    if (item != 3 && item != 5) {
        if (!PickLockedItem()) return;
    } else {
        indexCount = item;
    }
    GameManager& gm = Manager();
    // UnlockDounut reads this flag to report the unlock as paid by ad, then clears it.
    adWatched = true;
    // The reward unlocks the item drawn for this ad, whatever was asked for while it played.
    gm.ShowRewardedAds([store = Ref<Store>(*this), chosen = indexCount] {
        if (!store) return;
        store->indexCount = chosen;
        store->UnlockDounut();
        store->RaisePrice();
    });
    gm.HideStoreTutorial();
    SetActive(ui_tutorialPanel, false);
}

// The index stops at kLastChargedPrice, after which further unlocks cost the same.
void Store::RaisePrice() {
    priceIndex = std::min(priceIndex + 1, kLastChargedPrice);
    Keys::ShapePrice.Set(priceIndex);
    RefreshCashButton();
}

// Draws a random locked item and returns its number less one, the form UnlockShape uses to index
// its pictures. With items 2 and 4 locked the result is 1 or 3. Locked items give 0 to 4, so 5 can
// stand for nothing left.
int Store::DrawNextTarget(const Owned& owned) {
    lockedShapes.clear();
    for (int item = 1; item < kItemCount; ++item)
        if (owned[item] == 0) lockedShapes.push_back(item);
    if (lockedShapes.empty()) return 5;
    return lockedShapes[static_cast<std::size_t>(Random::Range(0, static_cast<int>(lockedShapes.size())))] - 1;
}

void Store::UnlockDounut() {
    GameManager& gm = Manager();
    if (Data::ServicesLoaded()) {
        const std::string_view how = adWatched ? "WithAd" : "WithCash";
        GameEvents::Send("Shape_Unlock", "Claimed", how);
        GameEvents::Design(fmt::format("Shape_Unlock: Claimed: {}", how));
    }
    adWatched = false;
    DeactivateChildren(ui_Image3D);
    DeactivateChildren(ui_useImage3D);
    DeactivateChildren(ui_useHand3D);
    if (indexCount < static_cast<int>(Item.size())) {
        // Stays set until UseDonut or SkipUse has dealt with the item.
        m_Pressed = true;
        At(OpenOwned(), indexCount, "owned item") = indexCount;
        // Saved before the player answers the use-now panel, so skipping it keeps the item owned.
        StoreOwned();
        (showingHands ? Keys::UnlockHandIndex : Keys::UnlockIndex).Set(DrawNextTarget(OpenOwned()));
        ShowPicture(ui_useNowImage.Get(), Require(At(Item, indexCount, "store item").Get(), "store item"));
        ChildOf(ui_Image3D, indexCount, "use-now model").SetActive(true);
        SoundManager::PlayClip(gm.s_reward);
        SetActive(ui_useNowPanel, true);
        SetActive(ui_Show3D, false);
    }
    // Render holds the part still covered, so 1.0 puts the shape-unlock panel's progress back to 0
    // percent.
    Keys::Render.Set(1.0f);
    UpdateStoreUI();
    gm.UpdateBoostButtonUI();
}

// Select takes the new item from indexCount, so m_Pressed is released only after it.
void Store::UseDonut() {
    SetActive(ui_useNowPanel, false);
    SetActive(ui_Show3D, true);
    Select(showingHands, indexCount);
    Keys::CanShowTutorial.Set(0);
    m_Pressed = false;
    if (Manager().showTutorial) ShowCloseTutorial();
}

// Selecting the old item again restores the mark that UpdateStoreUI removed during the unlock.
void Store::SkipUse() {
    Select(showingHands, showingHands ? selectedHand : selectedShape);
    SetActive(ui_useNowPanel, false);
    SetActive(ui_Show3D, true);
    m_Pressed = false;
    if (Manager().showTutorial) ShowCloseTutorial();
}

void Store::ShowCloseTutorial() {
    SetInteractable(TutorialCashButton, false);
    SetInteractable(TutorialCloseButton, true);
    SetActive(ui_tutorialPanel, true);
    if (Animator* pointer = HandAnimator.Get()) pointer->SetBool("HandOut", true);
}

void Store::UpdateUnlockedShapes(int item) {
    UpdateUnlocked(false, item);
}
void Store::UpdateUnlockedHands(int item) {
    UpdateUnlocked(true, item);
}

// A claim from the shape-unlock panel may come before the store was ever opened, so the stored lists are read
// first: writing the construction lists back would lose earlier unlocks.
void Store::UpdateUnlocked(bool hand, int item) {
    LoadOwned();
    Owned& owned = hand ? unlockedHands : unlockedShapes;
    // Item 0 writes 0 over 0: no ownership changes, but a new target is still drawn.
    // UnlockShape::NextLevel relies on this.
    At(owned, item, "owned item") = item;
    StoreOwned();
    (hand ? Keys::UnlockHandIndex : Keys::UnlockIndex).Set(DrawNextTarget(owned));
}

// The store panel's tabs, items, unlock buttons and use-now panel, and the prize of the shape-unlock panel.
void Store::RegisterOperations() {
    // The strings are the names callers use, so renaming a method must leave its string as it is.
    Operations::For<Store>("Store")
        .Add("ShowShapePanel", &Store::ShowShapePanel)
        .Add("ShowHandPanel", &Store::ShowHandPanel)
        .Add("ShowBoxesPanel", &Store::ShowBoxesPanel)
        .Add("UnlockWithCash", &Store::UnlockWithCash)
        .Add("UnlockDounut", &Store::UnlockDounut)
        .Add("UseDonut", &Store::UseDonut)
        .Add("SkipUse", &Store::SkipUse)
        .Add("ShowCloseTutorial", &Store::ShowCloseTutorial)
        .Add("UpdateStoreUI", &Store::UpdateStoreUI)
        .Add("SelectDounut", &Store::SelectDounut, {"item"})
        .Add("SelectHand", &Store::SelectHand, {"item"})
        .Add("WatchVideo", &Store::WatchVideo, {"item"})
        .Add("UpdateUnlockedShapes", &Store::UpdateUnlockedShapes, {"item"})
        .Add("UpdateUnlockedHands", &Store::UpdateUnlockedHands, {"item"});
}
