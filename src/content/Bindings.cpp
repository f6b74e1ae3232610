/*
 * Connects pairs of names, a class and a method, to C++ methods, so that other parts can start an
 * operation by its text name. RegisterOperations runs through one function per area of the game;
 * each fills the shared Operations registry and keeps nothing itself. Methods without parameters
 * stand in tables that a loop registers, while those with parameters get a small lambda that
 * unpacks the arguments. It has to run before the first operation is asked for by name.
 */
#include "content/Bindings.h"

#include "meta/BonusLevel.h"
#include "meta/SoundManager.h"
#include "meta/Store.h"
#include "meta/UnlockShape.h"
#include "meta/WinMultiplier.h"
#include "meta/WinPointerCurved.h"
#include "platform/Operations.h"
#include "run/GameManager.h"
#include "run/LevelGenerator.h"
#include "run/SnakeController.h"
#include "run/UnicornScript.h"
#include "services/Data.h"

using namespace platform;

namespace {

// Matches only methods that return nothing, take nothing and are not const. A method with a
// default argument still has that parameter in its type, so it does not fit a table of these and
// needs a lambda.
template <class T> using Method = void (T::*)();

// The class name "GameManager" is also used by RegisterFailRevive, RegisterBoosts and
// RegisterSettings. Look through all four before adding a name, so that the same pair is not
// registered twice.
void RegisterGameManager() {
    using GM = GameManager;
    // The text is the key a caller uses, and nothing ties it to the method beside it. Renaming a
    // method in C++ therefore leaves the key as it was, while changing the text breaks the callers
    // that still use the old one.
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
        {"ShowBonusOffer", &GM::ShowBonusOffer},
        {"HideExitPanel", &GM::HideExitPanel},
        {"ChangeDonutShape", &GM::ChangeDonutShape},
        {"ChangeHand", &GM::ChangeHand},
        {"LevelFinishReward", &GM::LevelFinishReward},
        {"StartLeaderBoard", &GM::StartLeaderBoard},
        {"UpdateBoostButtonUI", &GM::UpdateBoostButtonUI},
    };
    // The table lives only as long as this call, but the names are string literals and last for
    // the whole program, and the method pointers are plain values.
    for (const auto& [name, method] : kOperations)
        Operations::Register<GM>("GameManager", name, method);
    // The lambda captures nothing: the object and the arguments both come in with each call, so
    // one registration serves whichever GameManager is passed.
    Operations::Register<GM>("GameManager", "AnimateCash",
                             [](GM& gm, const OperationArgs& args) { gm.AnimateCash(args.at(0).get<int>()); });
    // Takes the amount as a whole number, unlike the "UpdateCoins" of WinMultiplier, which has no
    // argument. The class name keeps the two apart.
    Operations::Register<GM>("GameManager", "UpdateCoins",
                             [](GM& gm, const OperationArgs& args) { gm.UpdateCoins(args.at(0).get<int>()); });
    // Read as a float, so a speed such as 7.5 keeps its fraction.
    Operations::Register<GM>("GameManager", "SetPlayerSpeed",
                             [](GM& gm, const OperationArgs& args) { gm.SetPlayerSpeed(args.at(0).get<float>()); });
    // Three separate numbers become one braced argument in the order x, y, z: the arguments 0, 1.5
    // and 12 arrive as {0, 1.5, 12}.
    Operations::Register<GM>("GameManager", "UnicornHit", [](GM& gm, const OperationArgs& args) {
        gm.UnicornHit({args.at(0).get<float>(), args.at(1).get<float>(), args.at(2).get<float>()});
    });
}

// "InitializeLevel" is a key of GameManager too; the lookup needs the class name as well as the
// method name to tell them apart.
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
    // The three operations from here on carry a value, so they cannot stand in the table above:
    // cash and the number of pieces are whole numbers, the speed is a float.
    Operations::Register<SC>("SnakeController", "AddCash",
                             [](SC& chain, const OperationArgs& args) { chain.AddCash(args.at(0).get<int>()); });
    Operations::Register<SC>("SnakeController", "SlowSpeed",
                             [](SC& chain, const OperationArgs& args) { chain.SlowSpeed(args.at(0).get<float>()); });
    Operations::Register<SC>("SnakeController", "RemoveBodyParts", [](SC& chain, const OperationArgs& args) {
        chain.RemoveBodyParts(args.at(0).get<int>());
    });
}

// The fail panel's controls.
void RegisterFailRevive() {
    using GM = GameManager;
    // A table apart from the main one, but under the same class name, so a caller sees no
    // difference between the groups.
    constexpr std::pair<const char*, Method<GM>> kOperations[] = {
        {"Revive", &GM::Revive},
        {"ReviveLevel", &GM::ReviveLevel},
        {"Restart", &GM::Restart},
        {"ShowFailAd", &GM::ShowFailAd},
    };
    for (const auto& [name, method] : kOperations)
        Operations::Register<GM>("GameManager", name, method);
}

// The boost and magnet buttons of the level menu.
void RegisterBoosts() {
    using GM = GameManager;
    // Each boost has an Update and an Increase entry, and the two differ only in the first word of
    // the key, so a mix-up in a row would still compile.
    constexpr std::pair<const char*, Method<GM>> kOperations[] = {
        {"UpdateSpeed", &GM::UpdateSpeed},
        {"UpdateScore", &GM::UpdateScore},
        {"UpdateShield", &GM::UpdateShield},
        {"IncreaseSpeed", &GM::IncreaseSpeed},
        {"IncreaseScore", &GM::IncreaseScore},
        {"IncreaseShield", &GM::IncreaseShield},
        {"GetMagnetReward", &GM::GetMagnetReward},
        {"GetMagnet", &GM::GetMagnet},
        {"GetShield", &GM::GetShield},
    };
    for (const auto& [name, method] : kOperations)
        Operations::Register<GM>("GameManager", name, method);
}

// The bonus offer panel's controls.
void RegisterBonusLevel() {
    // With only three methods they are registered one by one; the template argument, the text and
    // the method must name the same class in each line.
    Operations::Register<BonusLevel>("BonusLevel", "WatchAd", &BonusLevel::WatchAd);
    Operations::Register<BonusLevel>("BonusLevel", "StartBonusLevel", &BonusLevel::StartBonusLevel);
    Operations::Register<BonusLevel>("BonusLevel", "SkipBonusLevel", &BonusLevel::SkipBonusLevel);
}

// The store panel's tabs, items, unlock buttons and use-now panel, and the prize of the shape-unlock panel.
void RegisterStore() {
    // Only the operations without an argument. Those that act on one chosen item are in the second
    // table below, which has another method type.
    constexpr std::pair<const char*, Method<Store>> kOperations[] = {
        {"ShowShapePanel", &Store::ShowShapePanel},
        {"ShowHandPanel", &Store::ShowHandPanel},
        {"ShowBoxesPanel", &Store::ShowBoxesPanel},
        {"UnlockWithCash", &Store::UnlockWithCash},
        {"UnlockDounut", &Store::UnlockDounut},
        {"UseDonut", &Store::UseDonut},
        {"SkipUse", &Store::SkipUse},
        {"ShowCloseTutorial", &Store::ShowCloseTutorial},
        {"UpdateStoreUI", &Store::UpdateStoreUI},
    };
    for (const auto& [name, method] : kOperations)
        Operations::Register<Store>("Store", name, method);
    using ItemMethod = void (Store::*)(int);
    // Every method here takes one int, so a single lambda can serve the whole table. A method with
    // another parameter type does not fit and needs its own registration.
    constexpr std::pair<const char*, ItemMethod> kItemOperations[] = {
        {"SelectDounut", &Store::SelectDounut},
        {"SelectHand", &Store::SelectHand},
        {"WatchVideo", &Store::WatchVideo},
        {"UpdateUnlockedShapes", &Store::UpdateUnlockedShapes},
        {"UpdateUnlockedHands", &Store::UpdateUnlockedHands},
    };
    // The pointer is copied into the lambda by name, because the loop's method is only a reference
    // into a table that is gone when this function returns, whereas the lambda is called later.
    // The extra parentheses are needed, as ->* or .* binds more weakly than the call.
    for (const auto& [name, method] : kItemOperations)
        Operations::Register<Store>("Store", name, [method = method](Store& store, const OperationArgs& args) {
            (store.*method)(args.at(0).get<int>());
        });
}

// The win screen's controls and the zone events of its pointer's swing.
void RegisterWinMultiplier() {
    using WM = WinMultiplier;
    // "ShowUnlockPanel" and "UpdateCoins" exist under GameManager too, so a binding moved between
    // the two classes would still find a name but run other code.
    constexpr std::pair<const char*, Method<WM>> kOperations[] = {
        {"UpdateCoins", &WM::UpdateCoins}, {"StopPointer", &WM::StopPointer}, {"GetCoins", &WM::GetCoins},
        {"Refresh", &WM::Refresh},         {"ShowInterAd", &WM::ShowInterAd}, {"ShowUnlockPanel", &WM::ShowUnlockPanel},
    };
    for (const auto& [name, method] : kOperations)
        Operations::Register<WM>("WinMultiplier", name, method);
    // Takes a whole number, as the "WatchVideo" of Store does, while the one of UnlockShape takes
    // nothing. A caller has to match the arguments to the class.
    Operations::Register<WM>("WinMultiplier", "WatchVideo",
                             [](WM& screen, const OperationArgs& args) { screen.WatchVideo(args.at(0).get<int>()); });
    // A different class from the rest of this function, so the call needs the pointer object and
    // not the win screen. The key is spelled as the method is, and events that use it must spell
    // it the same way.
    Operations::Register<WinPointerCurved>(
        "WinPointerCurved", "Muptiplier",
        [](WinPointerCurved& pointer, const OperationArgs& args) { pointer.Muptiplier(args.at(0).get<int>()); });
}

// The unlock panel's ad, skip and claim controls.
void RegisterUnlockShape() {
    // "WatchVideo" stands here without an argument, so it fits the table.
    constexpr std::pair<const char*, Method<UnlockShape>> kOperations[] = {
        {"SetButton", &UnlockShape::SetButton},           {"StartDonutUnlock", &UnlockShape::StartDonutUnlock},
        {"WatchVideo", &UnlockShape::WatchVideo},         {"GetReward", &UnlockShape::GetReward},
        {"ClaimReward", &UnlockShape::ClaimReward},       {"GetUnlockReward", &UnlockShape::GetUnlockReward},
        {"StartNextLevel", &UnlockShape::StartNextLevel},
    };
    for (const auto& [name, method] : kOperations)
        Operations::Register<UnlockShape>("UnlockShape", name, method);
    // The flag is read as a bool, so a caller passes true or false. It is the only operation of
    // this panel with an argument, hence the lambda.
    Operations::Register<UnlockShape>("UnlockShape", "NextLevel", [](UnlockShape& panel, const OperationArgs& args) {
        panel.NextLevel(args.at(0).get<bool>());
    });
}

// The settings and exit panels' controls, the music controls and the boot object's operations.
void RegisterSettings() {
    using GM = GameManager;
    // The last of the groups under "GameManager". The toggles take no argument, so a caller cannot
    // ask for a given setting by name, only call the toggle.
    constexpr std::pair<const char*, Method<GM>> kOperations[] = {
        {"SettingButtonClicked", &GM::SettingButtonClicked},
        {"ShowSettings", &GM::ShowSettings},
        {"HideSettings", &GM::HideSettings},
        {"ToggleHaptic", &GM::ToggleHaptic},
        {"ToggleSound", &GM::ToggleSound},
        {"ToggleMusic", &GM::ToggleMusic},
        {"CloseApp", &GM::CloseApp},
    };
    for (const auto& [name, method] : kOperations)
        Operations::Register<GM>("GameManager", name, method);
    // From here the target class changes: these need a SoundManager object and the two after them
    // a Data object, although they share a function with the GameManager controls.
    Operations::Register<SoundManager>("SoundManager", "StopMusic", &SoundManager::StopMusic);
    Operations::Register<SoundManager>("SoundManager", "PauseMusic", &SoundManager::PauseMusic);
    Operations::Register<SoundManager>("SoundManager", "ResumeMusic", &SoundManager::ResumeMusic);
    Operations::Register<Data>("Data", "FetchRemoteData", &Data::FetchRemoteData);
    Operations::Register<Data>("Data", "StartLoadingSDKS", &Data::StartLoadingSDKS);
}

// The track builder, and the level menu's button into generated tracks.
void RegisterLevelGenerator() {
    using LG = LevelGenerator;
    Operations::Register<LG>("LevelGenerator", "ResetLevel", &LG::ResetLevel);
    Operations::Register<LG>("LevelGenerator", "PlayGenerated", &LG::PlayGenerated);
    // The number is handed on as it comes, without a range check here, so its limits are up to
    // GenerateLevel.
    Operations::Register<LG>("LevelGenerator", "GenerateLevel", [](LG& generator, const OperationArgs& args) {
        generator.GenerateLevel(args.at(0).get<int>());
    });
}

} // namespace

// Animation events of the unicorn's "Hit" clip.
void RegisterUnicorn() {
    // The same two names stand in the event list of the "Hit" clip, at 0.5 and 1.5 seconds. Change
    // a name in both places or the event no longer finds its method. This function is outside the
    // unnamed namespace, so it can also be called on its own.
    Operations::Register<UnicornScript>("UnicornScript", "UnicornHitEvent", &UnicornScript::UnicornHitEvent);
    Operations::Register<UnicornScript>("UnicornScript", "AnimCompletetEvent", &UnicornScript::AnimCompletetEvent);
}

// No group uses what another has registered, and no pair of class and method occurs twice, so the
// order of these calls carries no meaning. A new group takes effect only once it is called from
// here.
void RegisterOperations() {
    RegisterGameManager();
    RegisterLevelGenerator();
    RegisterSnakeController();
    RegisterUnicorn();
    RegisterWinMultiplier();
    RegisterBoosts();
    RegisterBonusLevel();
    RegisterFailRevive();
    RegisterStore();
    RegisterUnlockShape();
    RegisterSettings();
}
