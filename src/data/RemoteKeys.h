#pragma once
// Every remote key the game fetches, in the order they are read. A remote value copied into the stored key of
// the same text takes its name from that stored key, so each text is typed once; the others say where they go.

#include "data/StoredKeys.h"

#include <array>
#include <string_view>

namespace RemoteKeys {

inline constexpr std::string_view AdMemoryLimit = Keys::AdMemoryLimit.name;
inline constexpr std::string_view Internet_Must = Keys::Internet_Must.name;
inline constexpr std::string_view Notification_Title = "Notification_Title";             // into "Note_title"
inline constexpr std::string_view Notification_Description = "Notification_Description"; // into "Note_desc"
inline constexpr std::string_view Show_Max_Ads = "Show_Max_Ads";                         // "ShowMaxAds", by version
inline constexpr std::string_view Notification_Time = Keys::Notification_Time.name;
inline constexpr std::string_view Show_Ads_With_Version = "Show_Ads_With_Version"; // "ShowMaxAds", by version
inline constexpr std::string_view Version_Number = Keys::Version_Number.name;
inline constexpr std::string_view Game_Setting = Keys::Game_Setting.name;
inline constexpr std::string_view Move_Camera = Keys::Move_Camera.name;
inline constexpr std::string_view InGame_Ads = "InGame_Ads"; // into "InGameAd"
inline constexpr std::string_view LevelPerAd = Keys::LevelPerAd.name;

inline constexpr std::array All{AdMemoryLimit,
                                Internet_Must,
                                Notification_Title,
                                Notification_Description,
                                Show_Max_Ads,
                                Notification_Time,
                                Show_Ads_With_Version,
                                Version_Number,
                                Game_Setting,
                                Move_Camera,
                                InGame_Ads,
                                LevelPerAd};

} // namespace RemoteKeys
