#pragma once
// Every stored key of the game with its type and its default. All reads and writes go through these, so no
// key text is typed twice:  Keys::Level.Get()  Keys::Coins.Set(150)  Keys::UnlockIndex.Get(6)  (a reader
// with its own default).

#include "platform/Runtime.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Keys {

struct StoredInt {
    std::string_view name;
    std::int32_t fallback;

    std::int32_t Get() const { return platform::KeyStore().GetInt(name, fallback); }
    std::int32_t Get(std::int32_t otherDefault) const { return platform::KeyStore().GetInt(name, otherDefault); }
    bool IsSet() const { return Get() != 0; }
    void Set(std::int32_t value) const { platform::KeyStore().SetInt(name, value); }
    void SetFlag(bool value) const { Set(value ? 1 : 0); }
    void Delete() const { platform::KeyStore().DeleteKey(name); }
    bool Exists() const { return platform::KeyStore().HasKey(name); }
};

struct StoredFloat {
    std::string_view name;
    float fallback;

    float Get() const { return platform::KeyStore().GetFloat(name, fallback); }
    void Set(float value) const { platform::KeyStore().SetFloat(name, value); }
};

struct StoredText {
    std::string_view name;
    std::string_view fallback;

    std::string Get() const { return platform::KeyStore().GetString(name, fallback); }
    void Set(std::string_view value) const { platform::KeyStore().SetString(name, value); }
};

// Progress
inline constexpr StoredInt Level{"Level", 1};
inline constexpr StoredInt Coins{"Coins", 100};
inline constexpr StoredInt Restart{"Restart", -1};
inline constexpr StoredInt BonuslvlPlayed{"BonuslvlPlayed", 0};
// The regular levels won when the level menu last opened the bonus offer by itself, so it opens once per turn.
inline constexpr StoredInt BonusOffered{"BonusOffered", 0};
inline constexpr StoredInt ShowReview{"ShowReview", 1};

// Store, shapes and hands
inline constexpr StoredInt Shape{"Shape", 5};
inline constexpr StoredInt Hand{"Hand", 5};
inline constexpr StoredInt SelectedShape{"SelectedShape", 0};
inline constexpr StoredInt SelectedHand{"SelectedHand", 0};
inline constexpr StoredText Shapes{"Shapes", "012345"};
inline constexpr StoredText Hands{"Hands", "000000"};
inline constexpr StoredInt ShapePrice{"ShapePrice", 1};
inline constexpr StoredInt UnlockIndex{"UnlockIndex", 0};
inline constexpr StoredInt UnlockHandIndex{"UnlockHandIndex", 0};
inline constexpr StoredInt UnlockingHand{"UnlockingHand", 1};
inline constexpr StoredFloat Render{"Render", 1.0f};

// Tutorials and first-time offers
inline constexpr StoredInt StoreTutorial{"StoreTutorial", 0};
inline constexpr StoredInt CanShowTutorial{"CanShowTutorial", 1};
inline constexpr StoredInt FirstMagnet{"FirstMagnet", 1};

// Boost prices; "Coin" is read by the boosts but written by nothing
inline constexpr StoredInt SpeedPrice{"SpeedPrice", 40};
inline constexpr StoredInt ScorePrice{"ScorePrice", 40};
inline constexpr StoredInt ShieldPrice{"ShieldPrice", 40};
inline constexpr StoredInt Coin{"Coin", 100};

// Settings
inline constexpr StoredInt Haptic{"Haptic", 1};
inline constexpr StoredInt Sound{"Sound", 1};
inline constexpr StoredInt Music{"Music", 1};
inline constexpr StoredInt ReducedMotion{"ReducedMotion", 0}; // no camera shake
inline constexpr StoredInt LargeText{"LargeText", 0};

// Ads and remote settings
inline constexpr StoredInt RemoveAds{"RemoveAds", 0};
inline constexpr StoredInt ShowMaxAds{"ShowMaxAds", 1};
inline constexpr StoredInt AdMemoryLimit{"AdmobMemoryLimit", 1024};
inline constexpr StoredInt LevelPerAd{"LevelPerAd", 1};
inline constexpr StoredInt InGameAd{"InGameAd", 0};
inline constexpr StoredInt Internet_Must{"Internet_Must", 1};
inline constexpr StoredInt Game_Setting{"Game_Setting", 2};
inline constexpr StoredInt Move_Camera{"Move_Camera", 0};
inline constexpr StoredText Note_title{"Note_title", "Frimblo"};
inline constexpr StoredText Note_desc{"Note_desc", "Time to decorate your donuts"};
inline constexpr StoredInt Notification_Time{"Notification_Time", 24};
inline constexpr StoredText Version_Number{"Version_Number", ""};

} // namespace Keys
