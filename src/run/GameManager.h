#pragma once
// Conducts the game scene: picks and activates the level, prepares the level menu, notices the run's start,
// opens the win screen, moves on to the next level, keeps the coin balance, and is the one gate for ads.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/audio/AudioClip.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {
class Camera;
class Image;
class Material;
class ParticleEffect;
class Text;
} // namespace platform

class AdsManager;
class PlayerMovement;
class SnakeController;

using platform::AudioClipRef;

class GameManager : public platform::Component {
public:
    // Adds its operations to the by-name registry (buttons, clip events, scenarios).
    static void RegisterOperations();

    static inline platform::Ref<GameManager> inst;

    platform::Ref<platform::Camera> mainCam;
    platform::Ref<SnakeController> PlayerController;
    platform::Ref<::PlayerMovement> PlayerMovement;
    platform::Vec4 defaultPinkColor{1.0f, 210.0f / 255.0f, 1.0f, 1.0f};
    platform::Vec4 greenBGColor{0.85f, 1.0f, 0.85f, 1.0f};
    platform::Vec4 brownBGColor{1.0f, 0.88f, 0.7f, 1.0f};
    platform::Vec4 blueBGColor{0.5f, 0.88f, 1.0f, 1.0f};

    platform::ObjectRef button_Store, button_dailyReward, button_Name, button_CloseMrec, button_Bonus;
    platform::ObjectRef ui_Store;
    platform::ObjectRef hapticImage, soundImage, musicImage;
    bool showTutorial = false;
    bool showingSettings = false;
    platform::ObjectRef ui_levelFail, ui_swipe, ui_coin, ui_tutorialSwipe, ui_BonusPlayUI, ui_levelMenu;
    platform::ObjectRef ui_winMultiplier, ui_unlockShape, ui_claimDonut, ui_exitPanel;
    platform::ObjectRef ui_settingButton, ui_SettingPanel, ui_magnetButton;
    platform::Ref<platform::Text> levelText;
    platform::ObjectRef ui_DrawPanel;
    platform::ObjectRef ui_IncreaseSpeed, ui_IncreaseScore, ui_Shield;
    // Boost offers: coin prices, whether the next press pays with coins, each button's coin and ad faces.
    int speedPrice = 40, scorePrice = 40, shieldPrice = 40;
    bool UpdateSpeedWithCash = true, UpdateScoreWithCash = true, UpdateShieldWithCash = true;
    platform::ObjectRef PriceSpeed, PriceScore, PriceShield;
    platform::ObjectRef speedAdButton, scoreAdButton, shieldAdButton;
    platform::Ref<platform::Text> priceSpeedText, priceScoreText, priceShieldText;
    platform::Ref<platform::ParticleEffect> speedParticle, scoreParticle, shieldParticle;
    platform::ObjectRef ui_dailyRewardPanel, ui_NoInternetPanel;
    platform::ObjectRef Snake;
    platform::ObjectRef Levels, BonusLevels;
    std::vector<std::shared_ptr<platform::Material>> donutMaterials;
    int m_currentLevel = 1;
    int m_levelActive = 1;
    bool isBonusLevel = false;
    AudioClipRef s_stackAdd, s_levelComplete, s_levelFail, s_music, s_chewingSound, s_crowdSound, s_pass, s_fry,
        s_thief, s_special, s_reward, s_addcash, s_knifeCut;
    platform::ObjectRef activeLevel;
    platform::ObjectRef cameraTarget;
    platform::Vec3 startV{0.0f};
    platform::ObjectRef AdsManager;
    platform::Ref<::AdsManager> AdsComponent;
    platform::Ref<platform::Image> levelMenuBar;
    int playedBonusLvlCount = 0;
    int gameSetting = 0;
    int moveCamera = 0;

    // Every screen and button field by its name, for reports and scripted checks.
    std::vector<std::pair<std::string_view, platform::ObjectRef>> ScreenFields() const;

    // Level flow.
    void LoadScene();
    void InitializeLevel();
    void OnLevelLoaded();
    void OnLevelStarted();
    void UpdateLevelMenu(float fraction);
    void SetPlayerSpeed(float speed);
    void PlaceStartingDonut();
    void ScoreMultiplier();
    void OnLevelCompleted();
    void ShowSpinner();
    void ShowUnlockPanel();
    void LevelComplete();
    void ReloadScene();
    void LevelFail();

    // The failed run: revive for a rewarded ad, or restart the level.
    void Revive();
    void ReviveLevel();
    void Restart();
    void ShowFailAd();

    // Coins.
    void UpdateCoins(int change);
    void AnimateCash(int change) { UpdateCoins(change); }
    static std::string ScoreShow(double value);
    void CheckedForInternet();
    void ShowNoInternetPanel();
    void HideNoInternetPanel();

    // Ad gates.
    void ShowRewardedAds(std::function<void()> reward);
    void ShowInterstitialAd();
    void ShowBannerAd();
    void ShowMRECAd();
    void HideMRECAd();

    // Menu panels.
    void ShowStore();
    void HideStore();
    void HideStoreTutorial();
    void ShowDailyRewardPanel();
    void HideDailyRewardpanel();
    void OpenDrawPanel();
    void CloseDrawPanel();
    void ShowClaim();
    void HideClaim();
    void ShowExitPanel();
    void HideExitPanel();

    // The bonus offer: on demand from the level menu's button, and by itself every fourth regular level won.
    void ShowBonusOffer();
    // Whether the offer's turn has come with `won` regular levels won, the last turn taken at `lastOffered`.
    static bool BonusOfferDue(int won, int lastOffered);

    // Settings.
    void SettingButtonClicked();
    void ShowSettings();
    void HideSettings();
    void ToggleHaptic();
    void ToggleSound();
    void ToggleMusic();
    void CloseApp();
    void ChangeDonutShape();
    void ChangeHand();
    void UnicornHit(platform::Vec3 position);
    void LevelFinishReward();
    void StartLeaderBoard();

    // Boosts.
    void UpdateBoostButtonUI();
    void UpdateSpeed();
    void UpdateScore();
    void UpdateShield();
    void IncreaseSpeed();
    void IncreaseScore();
    void IncreaseShield();
    void GetMagnetReward();
    void GetMagnet();
    void GetShield();

    // Which regular level a level number plays: by index, or `storedRestart` / a random index from 2 past the
    // last one.
    static int ChooseRegularLevel(int levelCount, int currentLevel, int playedBonus, int storedRestart);
    platform::Vec4 BackgroundColour(int levelIndex) const;

    GameManager();
    ~GameManager() override;
    void Awake() override;
    void Start() override;

private:
    // Its private state, defined where only its own files see it (run/GameManagerInternal.h).
    struct State;
    std::unique_ptr<State> state_;
};
