#pragma once
// Builds a prebuilt level object from a level layout: 0 decor (its child 0 the finish reward), 1 "Floor",
// 2 the placed items, 3 the finish area. The level starts inactive; the game manager activates one.

#include "content/FinishAreas.h"
#include "content/TrackItems.h"

platform::GameObject& BuildLevel(platform::GameObject& parent, const LevelLayout& layout, const TrackContext& context);

// Builds every layout under `holder`, in order. A layout whose items cannot be built is logged with its name and
// the item, and left out; the others are built.
void BuildLevels(platform::GameObject& holder, const std::vector<LevelLayout>& layouts, const TrackContext& context);
