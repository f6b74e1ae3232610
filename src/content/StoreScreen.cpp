/*
 * Builds the store panel's object tree in code and hands the Store component references to the
 * parts it works with. BuildStoreScreen adds Store first, then the tabs, previews, item rows and
 * buttons, and the two overlays last. Clicks reach the game through operations bound by name,
 * either to the panel, which holds Store, or to the manager object. The order in which children
 * are added is a contract, since the store finds them by index.
 */
#include "content/StoreScreen.h"

#include "content/UiKit.h"
#include "meta/Store.h"
#include "platform/Operations.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

using namespace platform;

namespace {

using uikit::kButtonColour;
using uikit::kWhite;

using uikit::Element;

// Gives back the object instead of the Image, so callers can hide it or add components to it in
// the same expression; those that need the Image fetch it again.
GameObject& Picture(GameObject& parent, std::string name, Vec2 position, Vec2 size, Vec4 colour, std::string sprite,
                    bool takesClicks = false) {
    Image& image = uikit::Picture(parent, std::move(name), position, size, colour, std::move(sprite));
    image.raycastTarget = takesClicks;
    return image.gameObject();
}

constexpr Vec4 kOverlayColour{0.0f, 0.0f, 0.0f, 0.85f};
constexpr Vec2 kItemSize{140.0f, 140.0f};

// A button whose child 0 is its caption; `operation` is called on `target` with `args`.
GameObject& ButtonTo(GameObject& parent, std::string name, std::string caption, GameObject& target,
                     std::string operation, Vec2 position, Vec2 size = {360.0f, 120.0f}, Json args = Json::array()) {
    // The operation is passed as text, so renaming a Store or GameManager operation means changing
    // its string here too; the compiler won't notice a mismatch.
    return uikit::PushButton(parent, std::move(name), std::move(caption), position,
                             Operations::Bind(target, std::move(operation), std::move(args)), {.size = size});
}

// An overlay over the whole store that takes the clicks meant for what lies under it.
GameObject& Overlay(GameObject& panel, std::string name, std::string title) {
    // The caption below becomes child 0, so whatever a caller adds to the overlay starts at child
    // 1.
    GameObject& overlay = Picture(panel, std::move(name), {}, {1080.0f, 1920.0f}, kOverlayColour, "", true);
    uikit::Label(overlay, "Caption", std::move(title), {0.0f, 600.0f}, 56);
    overlay.SetActive(false);
    return overlay;
}

// Six items of a kind, each: 0 selection mark, 1 picture, 2 lock mark.
GameObject& Items(GameObject& panel, const std::string& kind, const char* operation) {
    GameObject& row = Element(panel, kind + "Items", {0.0f, -150.0f}, {1000.0f, 200.0f});
    for (int i = 0; i < Store::kItemCount; ++i) {
        const std::string name = kind + std::to_string(i);
        // Steps of 160 leave a gap of 20 between frames 140 wide, and centre a row of six: item 0
        // stands at -400 and item 5 at 400.
        GameObject& item =
            Picture(row, name, {-400.0f + 160.0f * static_cast<float>(i), 0.0f}, kItemSize, kWhite, "item_frame", true);
        // The item's index is the single argument of the operation, so a click on item 3 passes
        // [3].
        item.AddComponent<Button>().AddListener(Operations::Bind(panel, operation, Json::array({i})));
        // These three calls fix the child indices 0, 1 and 2, so their order must not change. The
        // selection mark starts hidden, while the lock starts visible.
        Picture(item, "Selected", {}, kItemSize, kButtonColour, "selected").SetActive(false);
        // The item's name is also its sprite's name, as in "Shape2".
        Picture(item, "Picture", {}, {120.0f, 120.0f}, kWhite, name);
        Picture(item, "Lock", {}, {60.0f, 60.0f}, kWhite, "lock");
    }
    return row;
}

// The 3D models of a kind, one child per item, all hidden until the store shows one.
GameObject& Models(GameObject& parent, const std::string& name, const std::string& kind, Vec2 position, float size) {
    GameObject& holder = Element(parent, name, position, {size, size});
    // The child index equals the item index. A child is named like its item but draws a sprite of
    // its own: "Shape2" shows "Shape3D_2".
    for (int i = 0; i < Store::kItemCount; ++i)
        Picture(holder, kind + std::to_string(i), {}, {size, size}, kWhite, kind + "3D_" + std::to_string(i))
            .SetActive(false);
    return holder;
}

// A tab control; its child 1 is the mark shown while its tab is open.
GameObject& Tab(GameObject& panel, std::string name, std::string caption, std::string operation, float x) {
    GameObject& tab = ButtonTo(panel, std::move(name), std::move(caption), panel, std::move(operation), {x, 450.0f},
                               {300.0f, 100.0f});
    Picture(tab, "Mark", {0.0f, -60.0f}, {300.0f, 12.0f}, kWhite, "tab_mark").SetActive(false);
    // Returns the mark, not the tab itself. The caption made by the button is child 0, which puts
    // the mark at 1.
    return tab.transform().GetChild(1).gameObject();
}

std::shared_ptr<const AnimatorController> PointerAnimation() {
    auto pointer = std::make_shared<AnimatorController>();
    pointer->AddBool("HandOut");
    pointer->AddState({"PointAtCash", 1.0f, true});
    pointer->AddState({"PointAtClose", 1.0f, true});
    // This is the sole transition: once HandOut takes the pointer to PointAtClose, no path leads
    // back to PointAtCash.
    pointer->AddTransition({.from = "PointAtCash", .to = "PointAtClose", .boolName = "HandOut"});
    return pointer;
}

void UseNowPanel(GameObject& panel, Store& store) {
    GameObject& useNow = Overlay(panel, "UseNow", "New item unlocked!");
    store.ui_useNowPanel = useNow;
    store.ui_useNowImage =
        Picture(useNow, "Picture", {300.0f, 150.0f}, {160.0f, 160.0f}, kWhite, "").GetComponent<Image>();
    // Both sets share one spot, and their models start hidden, so a shape or a hand can appear in
    // the same place.
    store.ui_useImage3D = Models(useNow, "ShapeModels", "Shape", {0.0f, 150.0f}, 360.0f);
    store.ui_useHand3D = Models(useNow, "HandModels", "Hand", {0.0f, 150.0f}, 360.0f);
    // Both choices are bound to the panel, where Store lives, and not to the overlay that holds
    // the buttons.
    ButtonTo(useNow, "Use", "Use it", panel, "Store.UseDonut", {-200.0f, -300.0f});
    ButtonTo(useNow, "Skip", "Keep mine", panel, "Store.SkipUse", {200.0f, -300.0f});
}

void TutorialOverlay(GameObject& panel, Store& store, GameObject& manager) {
    GameObject& tutorial = Overlay(panel, "Tutorial", "Unlock a new hand!");
    store.ui_tutorialPanel = tutorial;
    // This button and the close button below have the same places and sizes as the panel's own, so
    // they cover the originals exactly while the overlay is up. Move them together.
    store.TutorialCashButton = ButtonTo(tutorial, "Unlock", "Unlock", panel, "Store.UnlockWithCash", {-220.0f, -400.0f})
                                   .GetComponent<Button>();
    store.TutorialCloseButton =
        ButtonTo(tutorial, "Close", "Close", manager, "GameManager.HideStore", {0.0f, -620.0f}).GetComponent<Button>();
    // The pointer overlaps the unlock button's lower edge. It takes no clicks, so a tap there
    // still reaches the button.
    GameObject& pointer = Picture(tutorial, "Pointer", {-120.0f, -480.0f}, {120.0f, 120.0f}, kWhite, "pointer");
    store.HandAnimator = pointer.AddComponent<Animator>(PointerAnimation());
}

} // namespace

// Adds a new Store and a full set of children on each call, so call it once per panel.
void BuildStoreScreen(GameObject& panel, GameObject& manager) {
    Store& store = panel.AddComponent<Store>();
    store.ui_DonutButton = Tab(panel, "ShapeTab", "Shapes", "Store.ShowShapePanel", -330.0f);
    store.ui_HandButton = Tab(panel, "HandTab", "Hands", "Store.ShowHandPanel", 0.0f);
    // Unlike the other two tabs, this one has no mark, and Store gets no reference to it.
    ButtonTo(panel, "BoxesTab", "Boxes", panel, "Store.ShowBoxesPanel", {330.0f, 450.0f}, {300.0f, 100.0f});

    store.ui_ShowImage3D = Models(panel, "ShapePreview", "Shape", {0.0f, 150.0f}, 360.0f);
    store.ui_ShowHand3D = Models(panel, "HandPreview", "Hand", {0.0f, 150.0f}, 360.0f);
    // An alias, not a third holder: it starts out referring to the hand preview.
    store.ui_Show3D = store.ui_ShowHand3D;
    store.ui_showImage = Picture(panel, "SelectedPicture", {360.0f, 150.0f}, {160.0f, 160.0f}, kWhite, "");

    store.shapeItems = Items(panel, "Shape", "Store.SelectDounut");
    store.handItems = Items(panel, "Hand", "Store.SelectHand");
    // The price is the cash button's caption.
    store.CashButton = ButtonTo(panel, "UnlockWithCash", "1500", panel, "Store.UnlockWithCash", {-220.0f, -400.0f});
    // The trailing array passes 0 to WatchVideo, whereas the cash button passes no arguments.
    store.FreeButton = ButtonTo(panel, "UnlockWithAd", "Free", panel, "Store.WatchVideo", {220.0f, -400.0f},
                                {360.0f, 120.0f}, Json::array({0}));
    ButtonTo(panel, "Close", "Close", manager, "GameManager.HideStore", {0.0f, -620.0f});

    // Built after everything else so that the overlays lie on top of the controls above.
    UseNowPanel(panel, store);
    TutorialOverlay(panel, store, manager);
}
