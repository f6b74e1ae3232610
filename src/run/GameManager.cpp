/*
 * Takes the game from menu to finish and switches the screens that go with each stage. Start calls
 * LoadScene, which picks and activates a level, sets up the menu and refreshes the coin counter;
 * OnLevelStarted hides the menu and sets the player moving. ScoreMultiplier and ShowSpinner store
 * the next level and put the player back through OnLevelCompleted, while LevelComplete also
 * updates the tutorial flags and loads again. Progress lives in the stored Keys, and
 * InitializeLevel copies the level into m_currentLevel, which the methods here use until the next
 * load.
 */
#include "run/GameManager.h"

#include "camera/CameraFollow.h"
#include "data/GameConstants.h"
#include "data/StorePrices.h"
#include "data/StoredKeys.h"
#include "data/StoredProgressRepair.h"
#include "meta/SoundManager.h"
#include "meta/UnlockShape.h"
#include "meta/WinMultiplier.h"
#include "platform/Application.h"
#include "platform/Checked.h"
#include "platform/Operations.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/Saturating.h"
#include "platform/StaticReset.h"
#include "platform/graphics/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "run/GameManagerInternal.h"
#include "run/LevelGenerator.h"
#include "run/PlayerMovement.h"
#include "run/SnakeController.h"
#include "run/Tags.h"
#include "services/AdsManager.h"
#include "services/Data.h"
#include "services/GameEvents.h"

#include <cmath>
#include <fmt/format.h>

using namespace platform;

namespace {

// Awake fills inst only while it is empty, so this reset is what makes room for a later manager.
const StaticReset resetGameManager([] { GameManager::inst.Reset(); });

int NextShapePrice() {
    return ShapePriceAt(Keys::ShapePrice.Get());
}

// Start and completion events both take their name from here, so the two match for the same level,
// such as "Level 7" or "Bonus_Level 7".
std::string LevelLabel(const GameManager& manager) {
    return (manager.isBonusLevel ? "Bonus_Level " : "Level ") + std::to_string(manager.m_currentLevel);
}

} // namespace

// Both are defined where State is a complete type, which make_unique and the unique_ptr's
// destruction need.
GameManager::GameManager() : state_(std::make_unique<State>()) {}
GameManager::~GameManager() = default;

// The names are string literals, so the views outlive the returned list.
std::vector<std::pair<std::string_view, ObjectRef>> GameManager::ScreenFields() const {
    return {
        {"button_Store", button_Store},
        {"button_dailyReward", button_dailyReward},
        {"button_Name", button_Name},
        {"button_CloseMrec", button_CloseMrec},
        {"button_Bonus", button_Bonus},
        {"ui_Store", ui_Store},
        {"ui_levelFail", ui_levelFail},
        {"ui_swipe", ui_swipe},
        {"ui_coin", ui_coin},
        {"ui_tutorialSwipe", ui_tutorialSwipe},
        {"ui_BonusPlayUI", ui_BonusPlayUI},
        {"ui_levelMenu", ui_levelMenu},
        {"ui_winMultiplier", ui_winMultiplier},
        {"ui_unlockShape", ui_unlockShape},
        {"ui_claimDonut", ui_claimDonut},
        {"ui_exitPanel", ui_exitPanel},
        {"ui_settingButton", ui_settingButton},
        {"ui_SettingPanel", ui_SettingPanel},
        {"ui_magnetButton", ui_magnetButton},
        {"ui_DrawPanel", ui_DrawPanel},
        {"ui_IncreaseSpeed", ui_IncreaseSpeed},
        {"ui_IncreaseScore", ui_IncreaseScore},
        {"ui_Shield", ui_Shield},
        {"ui_dailyRewardPanel", ui_dailyRewardPanel},
        {"ui_NoInternetPanel", ui_NoInternetPanel},
    };
}

// Creation: the first game manager of the scene becomes the instance, then the switches and ad settings.
void GameManager::Awake() {
    if (!inst) inst = *this;
    GameConstants::AdsRemoved = Keys::RemoveAds.Get() != 0;
    if (Data* data = Data::Find()) {
        GameConstants::AdsManager = data->AdsManager;
        AdsManager = data->AdsManager;
        if (GameObject* ads = AdsManager.Get()) AdsComponent = ads->GetComponent<::AdsManager>();
    }
    // The bar is found by position, as the first child of the menu's first child, so rearranging
    // that menu breaks the lookup. UpdateLevelMenu does nothing while no bar is set.
    if (GameObject* menu = ui_levelMenu.Get())
        levelMenuBar = menu->transform().GetChild(0).GetChild(0).gameObject().GetComponent<Image>();
    playedBonusLvlCount = Keys::BonuslvlPlayed.Get();
    GameManagerParts::ReadSettings(*this);
}

void GameManager::Start() {
    LoadScene();
}

// InitializeLevel must come first, since OnLevelLoaded depends on the m_currentLevel and
// showTutorial it sets. A coin change of 0 only redraws the counter. The connection check runs
// last because it may change the panel and the ad that OnLevelLoaded has just set.
void GameManager::LoadScene() {
    InitializeLevel();
    OnLevelLoaded();
    UpdateCoins(0);
    if (Keys::Internet_Must.Get() == 1) CheckedForInternet();
}

int GameManager::ChooseRegularLevel(int levelCount, int currentLevel, int playedBonus, int storedRestart) {
    // With 20 levels and level 21 reached, a stored restart of 7 replays index 7, while a negative
    // one draws an index at random from 2 up.
    if (levelCount < currentLevel) return storedRestart >= 0 ? storedRestart : Random::Range(2, levelCount);
    // A bonus level uses up a level number without using up a regular track, so the bonuses played
    // are taken off. Level 5 with none played gives index 4; if level 5 was itself a bonus, level
    // 6 gives 6 - 1 - 1 = 4 and no track is skipped.
    return currentLevel - 1 - playedBonus;
}

Vec4 GameManager::BackgroundColour(int levelIndex) const {
    switch (levelIndex) {
    case 2:
    case 4:
    case 6:
    case 8:
        return greenBGColor;
    case 7:
    case 13:
    case 17:
    case 21:
        return brownBGColor;
    case 5:
    case 11:
    case 18:
    case 22:
        return blueBGColor;
    default:
        return defaultPinkColor;
    }
}

void GameManager::InitializeLevel() {
    // The repair runs before the stored values below are read, so the choice of level works from
    // repaired progress.
    RepairStoredProgress(Levels->transform().ChildCount());
    playedBonusLvlCount = Keys::BonuslvlPlayed.Get(); // read when woken, maybe before the repair
    gameSetting = Keys::Game_Setting.Get();
    moveCamera = Keys::Move_Camera.Get();
    if (CameraFollow* follow = CameraFollow::Instance.Get()) {
        follow->laziness = 15.0f;
        follow->minDistance = CameraFollow::kMenuMinDistance;
        follow->generalOffset = CameraFollow::kGameOffset;
    }
    // The stored flag alone is not enough: the balance must still cover the next shape when the
    // level loads.
    showTutorial = Keys::StoreTutorial.Get() != 0 && Keys::Coins.Get() >= NextShapePrice();
    if (!AdsManager)
        if (Data* data = Data::Find()) AdsManager = data->AdsManager;

    m_currentLevel = Keys::Level.Get();
    levelText->text = "LEVEL " + std::to_string(m_currentLevel);

    Transform& regular = Levels->transform();
    Transform& bonus = BonusLevels->transform();
    // Every regular and bonus level is switched off first, so a track left active from the
    // previous load does not stay beside the new one.
    for (int i = 0; i < regular.ChildCount(); ++i)
        regular.GetChild(i).gameObject().SetActive(false);
    for (int i = 0; i < bonus.ChildCount(); ++i)
        bonus.GetChild(i).gameObject().SetActive(false);

    // This index is worked out before the bonus count goes up, and for bonus levels too, where it
    // only decides the background colour.
    m_levelActive = ChooseRegularLevel(regular.ChildCount(), m_currentLevel, playedBonusLvlCount, Keys::Restart.Get());
    if (GameConstants::bonusLevel) {
        activeLevel = bonus.GetChild(Random::Range(0, bonus.ChildCount())).gameObject();
        playedBonusLvlCount += 1;
        Keys::BonuslvlPlayed.Set(playedBonusLvlCount);
        GameEvents::Send("Bonus_Level", "Level_Count", playedBonusLvlCount);
        GameEvents::Design("Bonus_Level: LevelCount", playedBonusLvlCount);
        // The request for a bonus level is used up here, so the next load returns to regular
        // levels; isBonusLevel remembers the kind of the current one.
        GameConstants::bonusLevel = false;
        isBonusLevel = true;
    } else {
        isBonusLevel = false;
        activeLevel = regular.GetChild(m_levelActive).gameObject();
    }
    // A generated track takes the place of the chosen level before anything is activated, so only
    // one of the two is switched on. The colour below still follows the regular index.
    if (GameObject* generated = LevelGenerator::TrackInstead(m_currentLevel, isBonusLevel)) activeLevel = *generated;
    activeLevel->SetActive(true);
    mainCam->backgroundColor = BackgroundColour(m_levelActive);
    PlayerController->InitializeLevel();
}

void GameManager::OnLevelLoaded() {
    for (const ObjectRef* panel :
         {&ui_winMultiplier, &ui_unlockShape, &ui_claimDonut, &ui_levelFail, &ui_Store, &ui_exitPanel, &ui_BonusPlayUI})
        SetActive(*panel, false);
    SetActive(ui_settingButton, true);
    SetActive(ui_SettingPanel, false);
    SetActive(button_Name, false);
    showingSettings = false;
    UpdateBoostButtonUI();
    SetActive(button_dailyReward, true);
    SetActive(ui_NoInternetPanel, false);
    GameConstants::magnetRecieved = false;
    if (GameObject* panel = ui_dailyRewardPanel.Get())
        if (Transform* parent = panel->transform().Parent()) parent->gameObject().SetActive(true);
    HideDailyRewardpanel();

    SetActive(ui_tutorialSwipe, false);
    SetActive(ui_coin, true);
    SetActive(ui_swipe, true);
    // These buttons are hidden first and brought back by level: the store from level 3, the four
    // boosts from level 4.
    for (const ObjectRef* button : {&button_Store, &ui_IncreaseScore, &ui_IncreaseSpeed, &ui_Shield, &ui_magnetButton})
        SetActive(*button, false);
    if (m_currentLevel > 2) {
        SetActive(button_Store, true);
        if (m_currentLevel > 3)
            for (const ObjectRef* button : {&ui_IncreaseScore, &ui_IncreaseSpeed, &ui_Shield, &ui_magnetButton})
                SetActive(*button, true);
    }
    if (showTutorial) SetActive(ui_tutorialSwipe, true);
    SetActive(button_CloseMrec, false);

    // The cash value goes back to 1 here as well as in LevelComplete, so a load that did not
    // follow a completed level also starts from 1.
    SnakeController::m_cash = 1;
    GameConstants::IsPlayerMoving = false;
    PlayerController->ChangeShape();
    PlayerController->ChangePlayerHand();
    Keys::ShowReview.Set(m_currentLevel);
    // The ad stays hidden on the first level and during the store tutorial.
    if (m_currentLevel < 2 || showTutorial)
        HideMRECAd();
    else
        ShowMRECAd();

    // Exactly one of the two children shows: the second once FirstMagnet is 1, the fourth before
    // that. Both are found by index, so the button's children must keep their order.
    if (GameObject* magnet = ui_magnetButton.Get()) {
        const bool firstMagnet = Keys::FirstMagnet.Get() == 1;
        magnet->transform().GetChild(3).gameObject().SetActive(!firstMagnet);
        magnet->transform().GetChild(1).gameObject().SetActive(firstMagnet);
    }
    GameManagerParts::OfferBonusIfDue(*this);
    Invoke("ShowBannerAd", 5.0f, [this] { ShowBannerAd(); });
}

void GameManager::PlaceStartingDonut() {
    // The stored shape number is an index into the controller's templates, so reordering them
    // changes which donut existing players start with.
    const TemplateRef& shape = At(PlayerController->shapeTemplates, Keys::Shape.Get(), "shape template");
    // On the hand where it stands: at the start of a level, and ahead of the obstacle after a revive.
    const Vec3 position = PlayerController->transform().Position() + Vec3{0.0f, 0.45f, 0.0f};
    GameObject& donut = Instantiate(*shape); // keeps the template's rotation
    donut.transform().SetPosition(position);
    // The tag also decides the donut's end: ScoreMultiplier destroys every object that carries it.
    donut.SetTag(Tag::Coin);
}

void GameManager::OnLevelStarted() {
    GameConstants::LevelStarted = true;
    GameEvents::ProgressionStart(LevelLabel(*this));
    if (isBonusLevel)
        GameEvents::Send("Bonus_Start", "Bonus_Level", m_currentLevel);
    else
        GameEvents::Send("Level_Start", "Level", m_currentLevel);
    for (const ObjectRef* hidden :
         {&button_Store, &button_Name, &button_dailyReward, &ui_swipe, &ui_coin, &button_Bonus, &ui_BonusPlayUI})
        SetActive(*hidden, false);
    // The camera's shorter distance lasts for the run; OnLevelCompleted puts the menu distance
    // back.
    if (CameraFollow* follow = CameraFollow::Instance.Get()) follow->minDistance = 2.0f;
    HideMRECAd();
    for (const ObjectRef* hidden :
         {&ui_settingButton, &ui_SettingPanel, &ui_magnetButton, &ui_IncreaseSpeed, &ui_IncreaseScore, &ui_Shield})
        SetActive(*hidden, false);
    // OnLevelLoaded and OnLevelCompleted clear this flag again, so the player moves only between a
    // start and a finish.
    GameConstants::IsPlayerMoving = true;
}

void GameManager::UpdateLevelMenu(float fraction) {
    // A fraction of 1.2 is drawn as a full bar.
    if (Image* bar = levelMenuBar.Get()) bar->fillAmount = Clamp01(fraction);
}

void GameManager::SetPlayerSpeed(float speed) {
    PlayerMovement->playerSpeed = speed;
    PlayerMovement->bodySpeed = speed;
}

// The finish of a run that shows the multiplier screen. The screen is activated before its coins
// are updated, and the remaining donuts are removed before the player goes back to the start.
void GameManager::ScoreMultiplier() {
    SoundManager::PlayClip(s_levelComplete);
    SetActive(button_dailyReward, false);
    SetActive(ui_winMultiplier, true);
    if (GameObject* screen = ui_winMultiplier.Get())
        if (auto* win = screen->GetComponent<WinMultiplier>()) win->UpdateCoins();
    for (GameObject* coin : GameObject::FindGameObjectsWithTag(Tag::Coin))
        Destroy(*coin);
    GameEvents::Send("Level_End", "Level", m_currentLevel);
    // The next level is counted from m_currentLevel, not from the stored key. ScoreMultiplier,
    // ShowSpinner and LevelComplete can therefore follow one another on level 5 and each store 6,
    // advancing the player once.
    Keys::Level.Set(SaturatingAdd(m_currentLevel, 1));
    OnLevelCompleted();
}

void GameManager::OnLevelCompleted() {
    if (CameraFollow* follow = CameraFollow::Instance.Get()) {
        // Both targets are the same object and centring between them is turned off, which undoes
        // whatever the run had the camera follow.
        follow->SetTargets(cameraTarget.Get(), cameraTarget.Get());
        follow->minDistance = CameraFollow::kMenuMinDistance;
        follow->generalOffset = CameraFollow::kGameOffset;
        follow->followTargetsCenter = false;
    }
    PlayerController->transform().SetPosition(startV);
    // Switching the snake off first makes the second call a real activation; asking for an object
    // that is already active would change nothing.
    Snake->SetActive(false);
    Snake->SetActive(true);
    SetActive(ui_swipe, true);
    SetActive(ui_coin, true);
    GameConstants::IsPlayerMoving = false;
    ShowBannerAd();
    if (Data* data = Data::Find()) data->StartLoadingSDKS();
    if (m_currentLevel == 4) {
        GameEvents::Send("Star_Player", "Level", 4);
        GameEvents::Design("Star_Player: Level", 4);
    }
}

void GameManager::ShowSpinner() {
    SoundManager::PlayClip(s_levelComplete);
    SetActive(ui_winMultiplier, false);
    Keys::Level.Set(SaturatingAdd(m_currentLevel, 1));
    OnLevelCompleted();
}

void GameManager::ShowUnlockPanel() {
    SetActive(ui_winMultiplier, false);
    SetActive(ui_claimDonut, false);
    SetActive(ui_unlockShape, true);
    // An absent panel is tolerated, but a panel that exists has to carry an UnlockShape, which is
    // why that lookup goes through Require.
    if (GameObject* panel = ui_unlockShape.Get())
        Require(panel->GetComponent<UnlockShape>(), "the unlock panel's UnlockShape").SetButton();
}

void GameManager::LevelComplete() {
    SoundManager::PlayClip(s_levelComplete);
    SnakeController::m_cash = 1;
    Keys::Level.Set(SaturatingAdd(m_currentLevel, 1));
    // Coins must exceed the price, not just equal it: with a price of 500, a balance of 501 starts
    // the tutorial and 500 does not. Clearing CanShowTutorial makes this a one-time offer, and a
    // later completion then sets StoreTutorial back to 0.
    if (NextShapePrice() < Keys::Coins.Get() && Keys::CanShowTutorial.Get() == 1) {
        Keys::StoreTutorial.Set(1);
        Keys::CanShowTutorial.Set(0);
    } else {
        Keys::StoreTutorial.Set(0);
    }
    // A stored restart index left in place would be replayed once the player is past the last
    // level, because ChooseRegularLevel prefers it to a random draw.
    Keys::Restart.Delete();
    GameEvents::ProgressionComplete(LevelLabel(*this), "Score " + std::to_string(Keys::Coins.Get()));
    // Up to level 9 the next level is set up inside the running scene; from level 10, or after a
    // bonus level, the whole scene is loaded anew. m_currentLevel and isBonusLevel still describe
    // the level just finished.
    if (m_currentLevel > 9 || isBonusLevel)
        ReloadScene();
    else
        LoadScene();
}

void GameManager::ReloadScene() {
    Runtime::Current().scenes().LoadScene(3);
}

void GameManager::UpdateCoins(int change) {
    // The change may be negative, and a sum beyond the integer range stops at its limit instead of
    // wrapping round. The balance is stored even when there is no counter to show it on.
    const int balance = SaturatingAdd(Keys::Coins.Get(), change);
    if (GameObject* counter = ui_coin.Get())
        if (auto* label = counter->transform().GetChild(1).gameObject().GetComponent<Text>())
            label->text = ScoreShow(balance);
    Keys::Coins.Set(balance);
}

std::string GameManager::ScoreShow(double value) {
    static constexpr const char* kSuffixes[] = {"", "k", "M", "B", "T"};
    double x = static_cast<float>(value);
    std::size_t i = 0;
    // Stops at the last suffix, so even a number beyond trillions has one.
    while (i < 4 && x >= 999.0) {
        // Each pass moves up one suffix and keeps one decimal, cut off rather than rounded. 12345
        // becomes 123 / 10 = 12.3 and shows as "12.3k"; 1234567 becomes 1234.5, then 1.2, and
        // shows as "1.2M".
        x = std::floor(x / 100.0) / 10.0;
        ++i;
    }
    // Whole numbers drop the decimal, so 2000 reads "2k" and not "2.0k".
    const std::string number = x != std::floor(x) ? fmt::format("{:.1f}", x) : fmt::format("{:.0f}", x);
    return number + kSuffixes[i];
}

void GameManager::CheckedForInternet() {
    if (Application::InternetReachability() != NetworkReachability::NotReachable)
        HideNoInternetPanel();
    else
        ShowNoInternetPanel();
}

void GameManager::ShowNoInternetPanel() {
    SetActive(ui_NoInternetPanel, true);
    HideMRECAd();
}

void GameManager::HideNoInternetPanel() {
    SetActive(ui_NoInternetPanel, false);
    // The ad hidden along with the panel's appearance comes back here, except during the store
    // tutorial, which OnLevelLoaded keeps free of it too.
    if (!showTutorial) ShowMRECAd();
}

// The operations that buttons, clip events and scenarios call by name; the boost, fail and settings files
// add theirs.
void GameManager::RegisterOperations() {
    using GM = GameManager;
    // Callers find these operations by their text, so renaming a method is harmless but changing a
    // string breaks whatever calls it. The lists in braces name the arguments of those that take
    // any.
    Operations::For<GM>("GameManager")
        .Add("LoadScene", &GM::LoadScene)
        .Add("InitializeLevel", &GM::InitializeLevel)
        .Add("OnLevelLoaded", &GM::OnLevelLoaded)
        .Add("OnLevelStarted", &GM::OnLevelStarted)
        .Add("PlaceStartingDonut", &GM::PlaceStartingDonut)
        .Add("ScoreMultiplier", &GM::ScoreMultiplier)
        .Add("OnLevelCompleted", &GM::OnLevelCompleted)
        .Add("ShowSpinner", &GM::ShowSpinner)
        .Add("ShowUnlockPanel", &GM::ShowUnlockPanel)
        .Add("LevelComplete", &GM::LevelComplete)
        .Add("ReloadScene", &GM::ReloadScene)
        .Add("LevelFail", &GM::LevelFail)
        .Add("CheckedForInternet", &GM::CheckedForInternet)
        .Add("ShowNoInternetPanel", &GM::ShowNoInternetPanel)
        .Add("HideNoInternetPanel", &GM::HideNoInternetPanel)
        .Add("ShowInterstitialAd", &GM::ShowInterstitialAd)
        .Add("ShowBannerAd", &GM::ShowBannerAd)
        .Add("ShowMRECAd", &GM::ShowMRECAd)
        .Add("HideMRECAd", &GM::HideMRECAd)
        .Add("ShowStore", &GM::ShowStore)
        .Add("HideStore", &GM::HideStore)
        .Add("HideStoreTutorial", &GM::HideStoreTutorial)
        .Add("ShowDailyRewardPanel", &GM::ShowDailyRewardPanel)
        .Add("HideDailyRewardpanel", &GM::HideDailyRewardpanel)
        .Add("OpenDrawPanel", &GM::OpenDrawPanel)
        .Add("CloseDrawPanel", &GM::CloseDrawPanel)
        .Add("ShowClaim", &GM::ShowClaim)
        .Add("HideClaim", &GM::HideClaim)
        .Add("ShowExitPanel", &GM::ShowExitPanel)
        .Add("ShowBonusOffer", &GM::ShowBonusOffer)
        .Add("HideExitPanel", &GM::HideExitPanel)
        .Add("ChangeDonutShape", &GM::ChangeDonutShape)
        .Add("ChangeHand", &GM::ChangeHand)
        .Add("LevelFinishReward", &GM::LevelFinishReward)
        .Add("StartLeaderBoard", &GM::StartLeaderBoard)
        .Add("UpdateBoostButtonUI", &GM::UpdateBoostButtonUI)
        .Add("AnimateCash", &GM::AnimateCash, {"change"})
        .Add("UpdateCoins", &GM::UpdateCoins, {"change"})
        .Add("SetPlayerSpeed", &GM::SetPlayerSpeed, {"speed"})
        .Add("UnicornHit",
             [](GM& gm, float x, float y, float z) {
                 // The three named numbers are packed into the one vector that UnicornHit takes,
                 // so this entry needs a lambda where the others use a member pointer.
                 gm.UnicornHit({x, y, z});
             },
             {"x", "y", "z"});
    GameManagerParts::RegisterBoostOperations();
    GameManagerParts::RegisterFailOperations();
    GameManagerParts::RegisterSettingsOperations();
}
