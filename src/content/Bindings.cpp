#include "content/Bindings.h"

#include "platform/Operations.h"
#include "run/GameManager.h"
#include "run/SnakeController.h"
#include "run/UnicornScript.h"

using namespace platform;

namespace {

template <class T> using Method = void (T::*)();

void RegisterGameManager() {
    using GM = GameManager;
    constexpr std::pair<const char*, Method<GM>> kOperations[] = {
        {"LoadScene", &GM::LoadScene},
        {"InitializeLevel", &GM::InitializeLevel},
        {"OnLevelLoaded", &GM::OnLevelLoaded},
        {"OnLevelStarted", &GM::OnLevelStarted},
        {"PlaceStartingDonut", &GM::PlaceStartingDonut},
        {"ScoreMultiplier", &GM::ScoreMultiplier},
        {"OnLevelCompleted", &GM::OnLevelCompleted},
        {"ShowSpinner", &GM::ShowSpinner},
        {"ShowUnlockPanel", &GM::ShowUnlockPanel},
        {"LevelComplete", &GM::LevelComplete},
        {"ReloadScene", &GM::ReloadScene},
        {"LevelFail", &GM::LevelFail},
        {"CheckedForInternet", &GM::CheckedForInternet},
        {"ShowNoInternetPanel", &GM::ShowNoInternetPanel},
        {"HideNoInternetPanel", &GM::HideNoInternetPanel},
        {"ShowInterstitialAd", &GM::ShowInterstitialAd},
        {"ShowBannerAd", &GM::ShowBannerAd},
        {"ShowMRECAd", &GM::ShowMRECAd},
        {"HideMRECAd", &GM::HideMRECAd},
        {"ShowStore", &GM::ShowStore},
        {"HideStore", &GM::HideStore},
        {"HideStoreTutorial", &GM::HideStoreTutorial},
        {"ShowDailyRewardPanel", &GM::ShowDailyRewardPanel},
        {"HideDailyRewardpanel", &GM::HideDailyRewardpanel},
        {"OpenDrawPanel", &GM::OpenDrawPanel},
        {"CloseDrawPanel", &GM::CloseDrawPanel},
        {"ShowClaim", &GM::ShowClaim},
        {"HideClaim", &GM::HideClaim},
        {"ShowExitPanel", &GM::ShowExitPanel},
        {"HideExitPanel", &GM::HideExitPanel},
        {"ChangeDonutShape", &GM::ChangeDonutShape},
        {"ChangeHand", &GM::ChangeHand},
        {"LevelFinishReward", &GM::LevelFinishReward},
        {"StartLeaderBoard", &GM::StartLeaderBoard},
        {"UpdateBoostButtonUI", &GM::UpdateBoostButtonUI},
    };
    for (const auto& [name, method] : kOperations)
        Operations::Register<GM>("GameManager", name, method);
    Operations::Register<GM>("GameManager", "AnimateCash",
                             [](GM& gm, const OperationArgs& args) { gm.AnimateCash(args.at(0).get<int>()); });
    Operations::Register<GM>("GameManager", "UpdateCoins",
                             [](GM& gm, const OperationArgs& args) { gm.UpdateCoins(args.at(0).get<int>()); });
    Operations::Register<GM>("GameManager", "SetPlayerSpeed",
                             [](GM& gm, const OperationArgs& args) { gm.SetPlayerSpeed(args.at(0).get<float>()); });
    Operations::Register<GM>("GameManager", "UnicornHit", [](GM& gm, const OperationArgs& args) {
        gm.UnicornHit({args.at(0).get<float>(), args.at(1).get<float>(), args.at(2).get<float>()});
    });
}

void RegisterSnakeController() {
    using SC = SnakeController;
    constexpr std::pair<const char*, Method<SC>> kOperations[] = {
        {"InitializeLevel", &SC::InitializeLevel},
        {"StartMovement", &SC::StartMovement},
        {"DeleteDroppedParts", &SC::DeleteDroppedParts},
        {"CheckSnakeDonut", &SC::CheckSnakeDonut},
        {"NormalSpeed", &SC::NormalSpeed},
        {"ChangeShape", &SC::ChangeShape},
        {"ChangePlayerHand", &SC::ChangePlayerHand},
        {"StartMagnetRoutine", &SC::StartMagnetRoutine},
        {"StartShieldRoutine", &SC::StartShieldRoutine},
        {"CompleteLevel", &SC::CompleteLevel},
    };
    for (const auto& [name, method] : kOperations)
        Operations::Register<SC>("SnakeController", name, method);
    Operations::Register<SC>("SnakeController", "AddCash",
                             [](SC& chain, const OperationArgs& args) { chain.AddCash(args.at(0).get<int>()); });
    Operations::Register<SC>("SnakeController", "SlowSpeed",
                             [](SC& chain, const OperationArgs& args) { chain.SlowSpeed(args.at(0).get<float>()); });
    Operations::Register<SC>("SnakeController", "RemoveBodyParts", [](SC& chain, const OperationArgs& args) {
        chain.RemoveBodyParts(args.at(0).get<int>());
    });
}

} // namespace

// Animation events of the unicorn's "Hit" clip.
void RegisterUnicorn() {
    Operations::Register<UnicornScript>("UnicornScript", "UnicornHitEvent", &UnicornScript::UnicornHitEvent);
    Operations::Register<UnicornScript>("UnicornScript", "AnimCompletetEvent", &UnicornScript::AnimCompletetEvent);
}

void RegisterOperations() {
    RegisterGameManager();
    RegisterSnakeController();
    RegisterUnicorn();
}
