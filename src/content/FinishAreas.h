#pragma once
// The finish area at the end of a track: finish stands, the end line and a cake or a character.
//
// A stand (tagged "Finish"): 0 counter, 1 target (tagged "Target"), 2 customer (animator), 3 flash, 4 cannon
// (child 0 plays the confetti). The end line (tagged "EndLine"): 0 line, 1 the light flashed for every donut fed.
// Cake: "CakeEnd" with 0 cake, 1 "TestCube" (the receiver), 2 block layout whose child 0 stays.
// Character: the root (named after the character, e.g. "Squid") with 0 body (0 "Face" tagged "Face" with a skinned
// mesh and the level text on its child 0, 1 "TestCube" the mouth), 1 stage, 2 crumbs shown while eating,
// 3 camera target, 4 blocks (child 0 the block layout).

#include "content/Animations.h"
#include "content/LevelLayout.h"
#include "content/SceneMaterials.h"
#include "platform/GameObject.h"

// Distance from the finish area's start to the floor's far end.
inline constexpr float kFinishAreaLength = 50.0f;

platform::GameObject& BuildFinishArea(platform::GameObject& parent, const LevelLayout& layout,
                                      const SceneMaterials& materials, const SceneAnimations& animations);
