#pragma once
// Every scene tag the game compares, looks up or sets. A used one-shot object is consumed by retagging it
// Untagged; the gate test asks whether a tag contains "Gate".

#include <string_view>

namespace Tag {

inline constexpr std::string_view Untagged = "Untagged";
inline constexpr std::string_view Coin = "Coin";
inline constexpr std::string_view Cash = "Cash";
inline constexpr std::string_view Obstacle = "Obstacle";
inline constexpr std::string_view Magnet = "Magnet";
inline constexpr std::string_view Drop = "Drop";
inline constexpr std::string_view Sell = "Sell";
inline constexpr std::string_view Shop = "Shop";
inline constexpr std::string_view Thief = "Thief";
inline constexpr std::string_view ThiefHand = "ThiefHand";
inline constexpr std::string_view Customer = "Customer";
inline constexpr std::string_view GateStar = "Gate_Star";
inline constexpr std::string_view GateHeart = "Gate_Heart";
inline constexpr std::string_view GateStarry = "Gate_Starry";
inline constexpr std::string_view UnicornButton = "Unicorn_Button";
inline constexpr std::string_view Finish = "Finish";
inline constexpr std::string_view EndLine = "EndLine";
inline constexpr std::string_view Target = "Target";
inline constexpr std::string_view Face = "Face";
inline constexpr std::string_view Spawn = "Spawn";
inline constexpr std::string_view BodyPoints = "BodyPoints";
inline constexpr std::string_view ObstaclePoints = "ObstaclePoints";

inline constexpr std::string_view GateFragment = "Gate";
inline bool IsGate(std::string_view tag) {
    return tag.find(GateFragment) != std::string_view::npos;
}

} // namespace Tag

// Names and name fragments by which the game tells scene objects apart.
namespace Name {

inline constexpr std::string_view Floor = "Floor";
inline constexpr std::string_view TestCube = "TestCube";
inline constexpr std::string_view Dounut = "Dounut";
inline constexpr std::string_view Dough = "Dough";
inline constexpr std::string_view Star = "Star";
inline constexpr std::string_view Heart = "Heart";
inline constexpr std::string_view Octa = "Octa";
inline constexpr std::string_view End = "End";
inline constexpr std::string_view Squid = "Squid";
inline constexpr std::string_view Poppy = "Poppy";
inline constexpr std::string_view Cube = "Cube";

inline bool Contains(std::string_view name, std::string_view fragment) {
    return name.find(fragment) != std::string_view::npos;
}

} // namespace Name
