#pragma once
// The track builder's area of the game scene: what the records of assets/LevelJson/data.json are written against.
// docs/track-builder.md shows it with a worked record.
//
// Floor: five holders "FloorSlot0".."FloorSlot4"; slot i covers z 60i to 60(i + 1). Children of every slot:
//   0 Plain   1 CashLine (cash at x 0, every 10 from local z 5)   2 Rails   3 Drop (local z 25 to 35)
//   4 AdBoards (beside the track)   5 CashSides (cash at x -3 and 3, local z 10, 30, 50)   6 Boards   7 Dark
//   8 CakeEnding   9 SquidEnding   10 PoppyEnding
// An ending finishes the track after its own slot: the "Floor" that sets the track's length and the finish area.
// So `_floor` = a, b, ..., e lays segments a, b, ... into slots 0, 1, ... and ending e after the last of them.
//
// Machines: one holder per kind, four pieces each, built facing the track from its left:
//   0 SalePoint   1 Shop   2 Thief   3 Customer   4 Unicorn   5 Magnet
// Obstacle templates: 0 Wall (a blade wall 3 wide)   1 Crusher (a press 2.5 wide).
// Gate templates: 0 Juice   1 Cream   2 Toppings (cherry)   3 Plate   4 Fry   5 Shape (star)
//   6 Juice (top)   7 Toppings (sprinkles)   8 Toppings (strawberry)   9 Shape (heart)   10 Cream (second)
//   11 Toppings (kiwi)
// Body templates: the eight donut shapes, by shape number.
//
// Markers, in the order the records index them:
//   "Spawn" i (machines, obstacles, gates): x = -3, 0, 3 for i mod 3, z = 20 + 10 * (i div 3); i < 84.
//   "BodyPoints" i (loose donuts): x = -3, 0, 3 for i mod 3, z = 15 + 5 * (i div 3), y = 0.4; i < 171.
//   "ObstaclePoints" i: x = 0, z = 20 + 10 * i; i < 28. Collected by every build; nothing stands on them.

#include "content/TrackItems.h"

#include <vector>

class GameManager;

inline constexpr float kTrackSectionLength = 60.0f;
inline constexpr int kFloorSlots = 5;

// Builds the area (its root carries the LevelGenerator) and the level menu's "Generated" button.
platform::GameObject& BuildLevelGeneratorArea(GameManager& manager, const TrackContext& context);
