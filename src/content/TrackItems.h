#pragma once
// The placed items of a level: loose donuts, cash, obstacles, drops, magnets, sale points, shops, thieves,
// customers, unicorns, gates and ad boards, each a tagged trigger the contact rules dispatch on.

#include "content/Animations.h"
#include "content/LevelLayout.h"
#include "content/SceneMaterials.h"
#include "platform/GameObject.h"
#include "platform/Template.h"

#include <vector>

struct TrackContext {
    const SceneMaterials& materials;
    const SceneAnimations& animations;
    const std::vector<platform::TemplateRef>& shapes;
    int shape = 5; // the template loose donuts are copied from
};

// Builds `item` under `parent`; returns the item's root object.
platform::GameObject& BuildTrackItem(platform::GameObject& parent, const LayoutItem& item, const TrackContext& context);
