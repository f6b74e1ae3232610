#pragma once
// The store panel: a tab of six donut shapes and a tab of six hand skins. Owned items can be selected, which
// puts them on the chain at once; a random locked item of the open tab is unlocked for coins, at a price that
// rises with every unlock, or for a rewarded ad. Ownership is stored as two six-digit texts ("012345").
//
// Every item is an object with a push button and three children: 0 the selection mark, 1 the picture, 2 the lock.

#include "data/StorePrices.h"
#include "platform/Component.h"
#include "platform/Ref.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Animator;
class Button;
class Image;
} // namespace platform

class Store : public platform::Component {
public:
    // Adds its operations to the by-name registry (buttons, clip events, scenarios).
    static void RegisterOperations();

    static constexpr int kItemCount = 6;
    using Owned = std::array<int, kItemCount>;

    bool m_Pressed = false;
    platform::ObjectRef shapeItems, handItems;
    std::vector<platform::ObjectRef> Item = std::vector<platform::ObjectRef>(kItemCount);
    std::vector<int> lockedShapes;
    platform::ObjectRef ui_DonutButton, ui_HandButton;
    platform::ObjectRef ui_useNowPanel;
    platform::Ref<platform::Image> ui_useNowImage;
    platform::ObjectRef ui_Image3D, ui_useImage3D, ui_useHand3D;
    platform::ObjectRef ui_tutorialPanel;
    platform::ObjectRef ui_showImage;
    platform::ObjectRef ui_Show3D, ui_ShowImage3D, ui_ShowHand3D;
    platform::ObjectRef CashButton, FreeButton;
    platform::Ref<platform::Animator> HandAnimator;
    platform::Ref<platform::Button> TutorialCashButton, TutorialCloseButton;
    int indexCount = 0;
    std::array<int, 14> shapePrice = kShapePrices;
    int selectedShape = 0;
    int selectedHand = 0;
    bool adWatched = false;
    bool showingHands = true;
    Owned unlockedShapes{0, 1, 2, 3, 4, 5};
    Owned unlockedHands{0, 0, 0, 0, 0, 0};
    std::vector<int> tempList;
    int priceIndex = 1;
    std::string tempShapeStr, tempHandStr;

    // Tabs.
    void ShowShapePanel();
    void ShowHandPanel();
    void ShowBoxesPanel();

    // Selection of an owned item of the kind (0 to 5): stores it and puts it on the chain.
    void SelectDounut(int item);
    void SelectHand(int item);

    // Unlocking.
    void UnlockWithCash();
    void WatchVideo(int item);
    void UnlockDounut();
    void UseDonut();
    void SkipUse();
    void ShowCloseTutorial();

    // Item `item` of the kind becomes owned (0: none), both lists are stored and the kind's next target for the
    // shape-unlock panel is drawn.
    void UpdateUnlockedShapes(int item);
    void UpdateUnlockedHands(int item);
    void UpdateStoreUI();

    // The panel is shown.
    void OnEnable() override;

    // Ownership texts: character i is the digit i when item i is owned, "0" when not. A text of another form
    // owns what its well-formed characters say; item 0 is always owned.
    static Owned ParseOwned(std::string_view text);
    static std::string EncodeOwned(const Owned& owned);
    // The chain's code of an item: item 0 is 5, item k is k - 1.
    static int ChainCode(int item) { return (item + kItemCount - 1) % kItemCount; }

private:
    void LoadOwned();
    void StoreOwned() const;
    void Reload();
    void OpenTab();
    void Select(bool hand, int item);
    void UpdateUnlocked(bool hand, int item);
    void RefreshCashButton();
    void SetUnlockButtons(bool shown);
    void RaisePrice();
    bool PickLockedItem();
    int DrawNextTarget(const Owned& owned);
    Owned& OpenOwned() { return showingHands ? unlockedHands : unlockedShapes; }
};
