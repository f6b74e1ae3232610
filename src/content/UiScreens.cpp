/*
 * Builds the screen tree of the game scene in code and hands its pieces to the game through fields
 * of the manager and the chain. BuildScreens makes the canvas, then calls the helpers above it to
 * add the level menu, the buttons and the hidden panels, which later steps read back from the
 * manager. Buttons carry operation names, and ScreenBuilder binds them to the manager's or the
 * chain's object. Creation order matters twice: later siblings draw and take clicks above earlier
 * ones, and child indexes follow it. The store link comes last because it needs panels from two
 * earlier steps.
 */
#include "content/UiScreens.h"

#include "content/BoostScreen.h"
#include "content/FailScreen.h"
#include "content/LevelBarNumbers.h"
#include "content/SettingsScreen.h"
#include "content/StoreScreen.h"
#include "content/UiKit.h"
#include "content/UnlockScreen.h"
#include "content/WinScreen.h"
#include "platform/Operations.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "run/GameManager.h"
#include "run/SnakeController.h"
#include "run/StartControl.h"

#include <string>

using namespace platform;

namespace {

using uikit::kButtonColour;
using uikit::kPillColour;
using uikit::kWhite;

constexpr float kSafe = 48.0f;
constexpr float kIconButton = uikit::kIconButtonSize;
constexpr float kBoostRow = kSafe + 120.0f; // from the bottom edge
constexpr Vec2 kTop{0.5f, 1.0f};
constexpr Vec2 kTopLeft{0.0f, 1.0f};
constexpr Vec2 kTopRight{1.0f, 1.0f};
constexpr Vec2 kBottom{0.5f, 0.0f};
constexpr float kBarY = -50.0f; // the level bar, under the level pill
constexpr float kBarWidth = 560.0f;
constexpr float kLevelCircle = 88.0f;
constexpr Vec4 kNextLevelColour{0.55f, 0.36f, 0.75f, 1.0f};
constexpr Vec4 kBarColour{0.16f, 0.09f, 0.22f, 0.8f}; // darker than the pills, so the bar reads over the white track

using uikit::Element;

// Returns the object rather than the Image, since callers here go on to pin it, stretch it or use
// it as a parent.
GameObject& Picture(GameObject& parent, std::string name, Vec2 position, Vec2 size, Vec4 colour,
                    std::string sprite = {}) {
    return uikit::Picture(parent, std::move(name), position, size, colour, std::move(sprite)).gameObject();
}

using uikit::Label;

// Pins an element to a point of the screen (0..1 across and up), its position then counting from there.
GameObject& Pinned(GameObject& element, Vec2 anchor, Vec2 position) {
    // The element must already have a RectTransform, as the result is dereferenced unchecked.
    // Equal anchors make a single point, so the element keeps its own size on a screen of another
    // shape.
    auto& rect = *element.GetComponent<RectTransform>();
    rect.SetAnchors(anchor, anchor);
    rect.anchoredPosition = position;
    return element;
}

// Stretches a full-screen element over the whole screen, whatever its shape.
GameObject& Stretched(GameObject& element) {
    auto& rect = *element.GetComponent<RectTransform>();
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    // With the anchors at opposite corners, sizeDelta is added to the parent's size. Zero makes
    // the element match the parent exactly, while a leftover 1080 x 1920 would make it that much
    // too large.
    rect.sizeDelta = {0.0f, 0.0f};
    return element;
}

// Carries the canvas and the two operation targets through the helpers. It keeps plain references,
// so it must not outlive those objects; BuildScreens uses it as a local.
class ScreenBuilder {
public:
    ScreenBuilder(GameObject& canvas, GameManager& manager, SnakeController& chain)
        : canvas_(canvas), manager_(manager.gameObject()), chain_(chain.gameObject()) {}

    GameObject& ButtonTo(GameObject& parent, std::string name, std::string caption, std::string operation,
                         Vec2 position, Vec2 size = {360.0f, 120.0f}) const {
        return ButtonTo(parent, std::move(name), std::move(caption), std::move(operation), position, {.size = size});
    }
    GameObject& ButtonTo(GameObject& parent, std::string name, std::string caption, std::string operation,
                         Vec2 position, const uikit::ButtonLook& look) const {
        return uikit::PushButton(parent, std::move(name), std::move(caption), position, Action(std::move(operation)),
                                 look);
    }
    // A round button with an icon for a caption and its name written under it.
    GameObject& IconButton(std::string name, const char* icon, std::string title, std::string operation,
                           Vec2 position) const {
        return uikit::IconButton(canvas_, std::move(name), icon, std::move(title), position,
                                 Action(std::move(operation)));
    }
    // The named operation of the chain or of the manager; none for an empty name.
    std::function<void()> Action(std::string operation) const {
        if (operation.empty()) return {};
        // The prefix, dot included, picks the target: "SnakeController.StartMovement" binds to the
        // chain, "GameManager.ShowStore" to the manager, as would a name with another prefix. The
        // choice is made before the name is moved into Bind.
        GameObject& target = operation.starts_with("SnakeController.") ? chain_ : manager_;
        return Operations::Bind(target, std::move(operation));
    }

    // A full-screen panel with its title as child 0.
    GameObject& Panel(std::string name, std::string title) const {
        GameObject& panel =
            Stretched(Picture(canvas_, std::move(name), {0.0f, 0.0f}, {1080.0f, 1920.0f}, kWhite, "panel"));
        // Added first so that it takes index 0; content that a screen builder adds later starts at
        // index 1.
        Label(panel, "Title", std::move(title), {0.0f, 600.0f}, 64);
        // Panels start hidden and are filled afterwards, so adding content to one must not rely on
        // it being active.
        panel.SetActive(false);
        return panel;
    }

    // 0 the fill image of the time left.
    GameObject& canvas_;
    GameObject& manager_;
    GameObject& chain_;
};

GameObject& ScreenCanvas(std::string name) {
    RectTransform& rect = RectTransform::Create(std::move(name), nullptr, {1080.0f, 1920.0f});
    auto& canvas = rect.gameObject().AddComponent<platform::Canvas>();
    canvas.mode = CanvasMode::Screen;
    canvas.expand = true;
    return rect.gameObject();
}

// A level number in a circle at one end of the level bar.
GameObject& LevelCircle(GameObject& menu, std::string name, float x, Vec4 colour) {
    // The disc is 88 - 8 = 80 wide inside the white 88 circle, which leaves a ring 4 wide all
    // round; the number's box is 72, inside the disc.
    constexpr float kRim = 8.0f;
    GameObject& rim = Picture(menu, std::move(name), {x, kBarY}, Vec2(kLevelCircle), kWhite, "round_button");
    GameObject& disc = Picture(rim, "Disc", {}, Vec2(kLevelCircle - kRim), colour, "round_button");
    Label(disc, "Number", "1", {}, 44, Vec2(kLevelCircle - 2.0f * kRim));
    return rim;
}

// The level pill at the top centre with the progress bar under it, the level being played and the next one in
// circles at its ends.
void LevelMenu(const ScreenBuilder& ui, GameManager& m) {
    // The menu hangs 148 below the top edge. Its parts add their own offsets to that: the pill at
    // +40 ends up 108 below the edge and the bar at -50 ends up 198 below it.
    GameObject& menu = Pinned(Element(ui.canvas_, "LevelMenu", {}, {800.0f, 120.0f}), kTop, {0.0f, -kSafe - 100.0f});
    GameObject& bar = Picture(menu, "Bar", {0.0f, kBarY}, {kBarWidth, 36.0f}, kBarColour);
    Image& fill = *Picture(bar, "Fill", {}, {kBarWidth, 36.0f}, kButtonColour).GetComponent<Image>();
    // A filled image is cut off by fillAmount instead of being resized, so the fill keeps the
    // bar's full 560 width and shows nothing at 0.
    fill.type = ImageType::Filled;
    fill.fillAmount = 0.0f;
    Picture(menu, "LevelPill", {0.0f, 40.0f}, {340.0f, 76.0f}, kPillColour);
    // Made after the pill at the same position, so that the text draws over it.
    m.levelText = Label(menu, "LevelText", "LEVEL 1", {0.0f, 40.0f}, 56, {320.0f, 70.0f});
    auto& numbers = menu.AddComponent<LevelBarNumbers>();
    // The circles are centred on the bar's two ends, x = -280 and x = 280, and are made after the
    // bar so that they cover its ends.
    numbers.current = LevelCircle(menu, "CurrentLevel", -kBarWidth * 0.5f, kButtonColour);
    numbers.next = LevelCircle(menu, "NextLevel", kBarWidth * 0.5f, kNextLevelColour);
    m.ui_levelMenu = menu;
}

// Coins top right; Settings, Store and Daily as round icon buttons down the left edge under the HUD.
void MenuButtons(const ScreenBuilder& ui, GameManager& m) {
    // The 140 is half the pill's width, which leaves the 48 margin to the right edge. At 108 below
    // the top edge it lines up with the level pill.
    GameObject& coin = Pinned(Picture(ui.canvas_, "Coins", {}, {280.0f, 84.0f}, kPillColour), kTopRight,
                              {-kSafe - 140.0f, -kSafe - 60.0f});
    Picture(coin, "cashimg", {-100.0f, 0.0f}, {72.0f, 72.0f}, kWhite, "coin");
    Label(coin, "Amount", "100", {30.0f, 0.0f}, 56, {180.0f, 70.0f});
    m.ui_coin = coin;
    const float left = kSafe + kIconButton * 0.5f;
    // Makes a button at the origin and then pins it, so only the anchor, x and row place it. Rows
    // are 210 apart from 340 below the top: row 0 is at -340, row 1 at -550 and row 2 at -760. The
    // right-hand column passes the negated x to mirror the left one.
    const auto column = [&](std::string name, const char* icon, std::string title, std::string operation, int row,
                            Vec2 anchor, float x) -> GameObject& {
        return Pinned(ui.IconButton(std::move(name), icon, std::move(title), std::move(operation), {}), anchor,
                      {x, -340.0f - 210.0f * static_cast<float>(row)});
    };
    m.ui_settingButton =
        column("SettingsButton", "\uf013", "Settings", "GameManager.SettingButtonClicked", 0, kTopLeft, left);
    m.button_Store = column("StoreButton", "\uf07a", "Store", "GameManager.ShowStore", 1, kTopLeft, left);
    m.button_Bonus = column("BonusButton", "\uf135", "Bonus", "GameManager.ShowBonusOffer", 1, kTopRight, -left);
    m.button_dailyReward =
        column("DailyRewardButton", "\uf06b", "Daily", "GameManager.ShowDailyRewardPanel", 2, kTopLeft, left);
    m.button_Name = column("NameButton", "\uf1fc", "Name", "GameManager.OpenDrawPanel", 0, kTopRight, -left);
    m.button_CloseMrec = ui.ButtonTo(ui.canvas_, "CloseMrecButton", "\uf00d", "GameManager.HideMRECAd",
                                     {300.0f, -420.0f}, {132.0f, 132.0f});
}

void BoostButtons(const ScreenBuilder& ui, GameManager& m) {
    GameObject& magnet = ui.ButtonTo(ui.canvas_, "MagnetBoost", "", "GameManager.GetMagnetReward", {-360.0f, kBoostRow},
                                     {200.0f, 200.0f});
    // The button's empty caption, child 0, becomes the icon. This keeps the icon at index 0, and
    // the three children made below take 1, 2 and 3 in the order the game reads.
    Text& icon = *magnet.transform().GetChild(0).gameObject().GetComponent<Text>();
    icon.gameObject().SetName("Icon");
    icon.text = "\uf076";
    icon.fontSize = 80;
    Picture(magnet, "FreeLook", {0.0f, -70.0f}, {160.0f, 50.0f}, kWhite, "free");
    Label(magnet, "Label", "Magnet", {0.0f, 70.0f}, 28);
    // Sits on the same spot as the free look, so it covers that one while both are active.
    Picture(magnet, "AdLook", {0.0f, -70.0f}, {160.0f, 50.0f}, kWhite, "watch_ad");
    m.ui_magnetButton = magnet;
    // Replaces the position given to ButtonTo with the same numbers counted from the bottom edge.
    Pinned(magnet, kBottom, {-360.0f, kBoostRow});
    m.ui_IncreaseSpeed = ui.ButtonTo(ui.canvas_, "SpeedBoost", "\uf0e7\nSpeed", "GameManager.UpdateSpeed",
                                     {-120.0f, kBoostRow}, {200.0f, 200.0f});
    m.ui_IncreaseScore = ui.ButtonTo(ui.canvas_, "ScoreBoost", "\uf005\nScore", "GameManager.UpdateScore",
                                     {120.0f, kBoostRow}, {200.0f, 200.0f});
    m.ui_Shield = ui.ButtonTo(ui.canvas_, "ShieldBoost", "\uf132\nShield", "GameManager.UpdateShield",
                              {360.0f, kBoostRow}, {200.0f, 200.0f});
}

// Needs the fields that BoostButtons sets, so it must run after it. The x values repeat the ones
// used there: with the magnet at -360 the four buttons stand 240 apart, and at 200 wide they leave
// gaps of 40.
void PinBoosts(GameManager& m) {
    for (auto [button, x] :
         {std::pair{&m.ui_IncreaseSpeed, -120.0f}, {&m.ui_IncreaseScore, 120.0f}, {&m.ui_Shield, 360.0f}})
        Pinned(**button, kBottom, {x, kBoostRow});
}

void RunPanels(const ScreenBuilder& ui, GameManager& m) {
    m.ui_tutorialSwipe = ui.Panel("StoreTutorial", "A new shape is waiting in the store");
    ui.ButtonTo(*m.ui_tutorialSwipe, "Ok", "OK", "GameManager.HideStoreTutorial", {0.0f, -300.0f});
    m.ui_winMultiplier = ui.Panel("WinMultiplier", "Level complete");
    BuildWinScreen(*m.ui_winMultiplier);
    m.ui_unlockShape = ui.Panel("UnlockShape", "New shape progress");
    m.ui_claimDonut = ui.Panel("ClaimDonut", "Claim your new shape");
    // Both panels must exist before this call, because the claim panel's buttons act on the
    // component that sits on the unlock panel.
    BuildUnlockScreen(*m.ui_unlockShape, *m.ui_claimDonut);
    m.ui_levelFail = ui.Panel("LevelFail", "Level failed");
    BuildFailScreen(*m.ui_levelFail, m.gameObject());
    m.ui_BonusPlayUI = ui.Panel("BonusOffer", "Bonus level!");
    BuildBonusOffer(*m.ui_BonusPlayUI);
}

// Runs after RunPanels, so these panels are later siblings and cover the run panels when both are
// open.
void MenuPanels(const ScreenBuilder& ui, GameManager& m) {
    m.ui_Store = ui.Panel("Store", "Store");
    BuildStoreScreen(*m.ui_Store, m.gameObject());

    m.ui_SettingPanel = ui.Panel("Settings", "Settings");
    BuildSettingsScreen(*m.ui_SettingPanel, m);

    m.ui_DrawPanel = ui.Panel("Draw", "Draw your name");
    ui.ButtonTo(*m.ui_DrawPanel, "Close", "Close", "GameManager.CloseDrawPanel", {0.0f, -600.0f});

    // The holder is never hidden here; only the panel inside it starts inactive, so opening the
    // daily reward means activating the panel alone.
    GameObject& holder = Stretched(Element(ui.canvas_, "DailyReward", {}, {1080.0f, 1920.0f}));
    m.ui_dailyRewardPanel = ui.Panel("DailyRewardPanel", "Daily reward");
    // Panel always builds under the canvas, so the result is moved here. Passing false keeps the
    // local layout values, and the stretched anchors then refer to the holder, which fills the
    // screen too.
    m.ui_dailyRewardPanel->transform().SetParent(&holder.transform(), false);
    BuildDailyRewardScreen(*m.ui_dailyRewardPanel, m);

    m.ui_NoInternetPanel = ui.Panel("NoInternet", "No internet connection");
    ui.ButtonTo(*m.ui_NoInternetPanel, "Retry", "Retry", "GameManager.CheckedForInternet", {0.0f, -300.0f});

    // Last, so it draws and takes clicks above every other panel.
    m.ui_exitPanel = ui.Panel("Exit", "Leave the game?");
    BuildExitScreen(*m.ui_exitPanel, m);
}

} // namespace

// The manager's PlayerMovement must be set before the call, because the start control takes its
// steering from it.
GameObject& BuildScreens(GameManager& manager, SnakeController& chain, bool showFrameRate) {
    GameObject& canvas = ScreenCanvas("Canvas");
    const ScreenBuilder ui(canvas, manager, chain);
    // Under everything else, so the menu's buttons take their clicks first.
    GameObject& swipe = ui.ButtonTo(canvas, "Swipe", "Swipe to start", "SnakeController.StartMovement", {0.0f, -300.0f},
                                    {.size = {1080.0f, 700.0f}, .fontSize = 64});
    // Zero alpha hides the button's face, while the image remains as the area that takes the
    // press. The caption is a separate child and stays visible.
    swipe.GetComponent<Image>()->color = {1.0f, 1.0f, 1.0f, 0.0f};
    // At three quarters of the screen's height, over a hand pointing the way.
    auto& hint = *swipe.transform().GetChild(0).gameObject().GetComponent<RectTransform>();
    // The offset counts from the button, which is itself 300 below the centre, so the text lies
    // 550 below it: 1510 of 1920 from the top.
    hint.anchoredPosition = {-40.0f, -250.0f};
    hint.sizeDelta = {800.0f, 100.0f};
    Picture(swipe, "SwipeHand", {290.0f, -270.0f}, {110.0f, 110.0f}, kWhite, "pointer");
    auto& start = swipe.AddComponent<StartControl>();
    start.chain = chain;
    start.steering = manager.PlayerMovement;
    manager.ui_swipe = swipe;
    LevelMenu(ui, manager);
    MenuButtons(ui, manager);
    BoostButtons(ui, manager);
    PinBoosts(manager);
    BuildBoostFaces(manager, chain);
    chain.fpsMeter = Label(canvas, "FpsMeter", "", {420.0f, -920.0f}, 24);
    // The meter is made either way and only its visibility depends on the flag, so the chain's
    // field is set in both cases.
    chain.fpsMeter->gameObject().SetActive(showFrameRate);
    RunPanels(ui, manager);
    MenuPanels(ui, manager);
    // Reads ui_unlockShape, set by RunPanels, and ui_Store, set by MenuPanels, so it has to follow
    // both.
    ConnectUnlockStore(manager);
    return canvas;
}
