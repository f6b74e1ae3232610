#include "content/UiScreens.h"

#include "content/BoostScreen.h"
#include "content/FailScreen.h"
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
using uikit::kPanelColour;
using uikit::kWhite;

using uikit::Element;

GameObject& Picture(GameObject& parent, std::string name, Vec2 position, Vec2 size, Vec4 colour,
                    std::string sprite = {}) {
    return uikit::Picture(parent, std::move(name), position, size, colour, std::move(sprite)).gameObject();
}

Text& Label(GameObject& parent, std::string name, std::string text, Vec2 position = {}, int fontSize = 40) {
    GameObject& object = Element(parent, std::move(name), position, {600.0f, 80.0f});
    auto& label = object.AddComponent<Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.color = kWhite;
    return label;
}

class ScreenBuilder {
public:
    ScreenBuilder(GameObject& canvas, GameManager& manager, SnakeController& chain)
        : canvas_(canvas), manager_(manager.gameObject()), chain_(chain.gameObject()) {}

    GameObject& ButtonTo(GameObject& parent, std::string name, std::string caption, std::string operation,
                         Vec2 position, Vec2 size = {360.0f, 120.0f}) const {
        GameObject& object = Picture(parent, std::move(name), position, size, kButtonColour, "button");
        object.GetComponent<Image>()->raycastTarget = true;
        auto& button = object.AddComponent<Button>();
        GameObject& target = operation.starts_with("SnakeController.") ? chain_ : manager_;
        if (!operation.empty()) button.AddListener(Operations::Bind(target, std::move(operation)));
        Label(object, "Caption", std::move(caption), {}, 36);
        return object;
    }

    // A full-screen panel with its title as child 0.
    GameObject& Panel(std::string name, std::string title) const {
        GameObject& panel = Picture(canvas_, std::move(name), {0.0f, 0.0f}, {1080.0f, 1920.0f}, kPanelColour);
        Label(panel, "Title", std::move(title), {0.0f, 600.0f}, 64);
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
    rect.gameObject().AddComponent<platform::Canvas>().mode = CanvasMode::Screen;
    return rect.gameObject();
}

void LevelMenu(const ScreenBuilder& ui, GameManager& m) {
    GameObject& menu = Element(ui.canvas_, "LevelMenu", {0.0f, 860.0f}, {800.0f, 120.0f});
    GameObject& bar = Picture(menu, "Bar", {}, {700.0f, 40.0f}, {1.0f, 1.0f, 1.0f, 0.5f});
    Image& fill = *Picture(bar, "Fill", {}, {700.0f, 40.0f}, kButtonColour).GetComponent<Image>();
    fill.type = ImageType::Filled;
    fill.fillAmount = 0.0f;
    m.levelText = Label(menu, "LevelText", "LEVEL 1", {0.0f, 60.0f}, 48);
    m.ui_levelMenu = menu;
}

void MenuButtons(const ScreenBuilder& ui, GameManager& m) {
    GameObject& coin = Element(ui.canvas_, "Coins", {380.0f, 760.0f}, {260.0f, 90.0f});
    Picture(coin, "cashimg", {-90.0f, 0.0f}, {80.0f, 80.0f}, kWhite, "coin");
    Label(coin, "Amount", "100", {40.0f, 0.0f}, 44);
    m.ui_coin = coin;
    m.button_Store = ui.ButtonTo(ui.canvas_, "StoreButton", "Store", "GameManager.ShowStore", {-380.0f, -700.0f});
    m.button_Bonus = ui.ButtonTo(ui.canvas_, "BonusButton", "Bonus", "GameManager.ShowBonusOffer", {380.0f, -700.0f});
    m.button_dailyReward =
        ui.ButtonTo(ui.canvas_, "DailyRewardButton", "Daily", "GameManager.ShowDailyRewardPanel", {-380.0f, 600.0f});
    m.button_Name = ui.ButtonTo(ui.canvas_, "NameButton", "Name", "GameManager.OpenDrawPanel", {380.0f, 600.0f});
    m.button_CloseMrec =
        ui.ButtonTo(ui.canvas_, "CloseMrecButton", "X", "GameManager.HideMRECAd", {300.0f, -420.0f}, {80.0f, 80.0f});
    m.ui_settingButton = ui.ButtonTo(ui.canvas_, "SettingsButton", "Settings", "GameManager.SettingButtonClicked",
                                     {-400.0f, 860.0f}, {200.0f, 110.0f});
}

void BoostButtons(const ScreenBuilder& ui, GameManager& m) {
    GameObject& magnet =
        ui.ButtonTo(ui.canvas_, "MagnetBoost", "", "GameManager.GetMagnetReward", {-360.0f, -880.0f}, {200.0f, 200.0f});
    magnet.transform().GetChild(0).gameObject().SetName("Icon");
    Picture(magnet, "FreeLook", {0.0f, -70.0f}, {160.0f, 50.0f}, kWhite, "free");
    Label(magnet, "Label", "Magnet", {0.0f, 70.0f}, 28);
    Picture(magnet, "AdLook", {0.0f, -70.0f}, {160.0f, 50.0f}, kWhite, "watch_ad");
    m.ui_magnetButton = magnet;
    m.ui_IncreaseSpeed =
        ui.ButtonTo(ui.canvas_, "SpeedBoost", "Speed", "GameManager.UpdateSpeed", {-120.0f, -880.0f}, {200.0f, 200.0f});
    m.ui_IncreaseScore =
        ui.ButtonTo(ui.canvas_, "ScoreBoost", "Score", "GameManager.UpdateScore", {120.0f, -880.0f}, {200.0f, 200.0f});
    m.ui_Shield = ui.ButtonTo(ui.canvas_, "ShieldBoost", "Shield", "GameManager.UpdateShield", {360.0f, -880.0f},
                              {200.0f, 200.0f});
}

void RunPanels(const ScreenBuilder& ui, GameManager& m) {
    m.ui_tutorialSwipe = ui.Panel("StoreTutorial", "A new shape is waiting in the store");
    ui.ButtonTo(*m.ui_tutorialSwipe, "Ok", "OK", "GameManager.HideStoreTutorial", {0.0f, -300.0f});
    m.ui_winMultiplier = ui.Panel("WinMultiplier", "Level complete");
    BuildWinScreen(*m.ui_winMultiplier);
    m.ui_unlockShape = ui.Panel("UnlockShape", "New shape progress");
    m.ui_claimDonut = ui.Panel("ClaimDonut", "Claim your new shape");
    BuildUnlockScreen(*m.ui_unlockShape, *m.ui_claimDonut);
    m.ui_levelFail = ui.Panel("LevelFail", "Level failed");
    BuildFailScreen(*m.ui_levelFail, m);
    m.ui_BonusPlayUI = ui.Panel("BonusOffer", "Bonus level!");
    BuildBonusOffer(*m.ui_BonusPlayUI);
}

void MenuPanels(const ScreenBuilder& ui, GameManager& m) {
    m.ui_Store = ui.Panel("Store", "Store");
    BuildStoreScreen(*m.ui_Store, m);

    m.ui_SettingPanel = ui.Panel("Settings", "Settings");
    BuildSettingsScreen(*m.ui_SettingPanel, m);

    m.ui_exitPanel = ui.Panel("Exit", "Leave the game?");
    BuildExitScreen(*m.ui_exitPanel, m);

    m.ui_DrawPanel = ui.Panel("Draw", "Draw your name");
    ui.ButtonTo(*m.ui_DrawPanel, "Close", "Close", "GameManager.CloseDrawPanel", {0.0f, -600.0f});

    GameObject& holder = Element(ui.canvas_, "DailyReward", {}, {1080.0f, 1920.0f});
    m.ui_dailyRewardPanel = ui.Panel("DailyRewardPanel", "Daily reward");
    m.ui_dailyRewardPanel->transform().SetParent(&holder.transform(), false);
    BuildDailyRewardScreen(*m.ui_dailyRewardPanel, m);

    m.ui_NoInternetPanel = ui.Panel("NoInternet", "No internet connection");
    ui.ButtonTo(*m.ui_NoInternetPanel, "Retry", "Retry", "GameManager.CheckedForInternet", {0.0f, -300.0f});
}

} // namespace

GameObject& BuildScreens(GameManager& manager, SnakeController& chain) {
    GameObject& canvas = ScreenCanvas("Canvas");
    const ScreenBuilder ui(canvas, manager, chain);
    // Under everything else, so the menu's buttons take their clicks first.
    GameObject& swipe = ui.ButtonTo(canvas, "Swipe", "Swipe to start", "SnakeController.StartMovement", {0.0f, -300.0f},
                                    {1080.0f, 700.0f});
    swipe.GetComponent<Image>()->color = {1.0f, 1.0f, 1.0f, 0.0f};
    auto& start = swipe.AddComponent<StartControl>();
    start.chain = chain;
    start.steering = manager.PlayerMovement;
    manager.ui_swipe = swipe;
    LevelMenu(ui, manager);
    MenuButtons(ui, manager);
    BoostButtons(ui, manager);
    BuildBoostFaces(manager, chain);
    chain.fpsMeter = Label(canvas, "FpsMeter", "", {420.0f, -920.0f}, 24);
    RunPanels(ui, manager);
    MenuPanels(ui, manager);
    ConnectUnlockStore(manager);
    return canvas;
}
