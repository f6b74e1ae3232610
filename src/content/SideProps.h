#pragma once
// Candy scenery along both sides of a level's track: lollipops, gumdrop bushes and striped fences, each on a
// cookie of its own. Only the props near the camera are kept active, so a long level draws only the few in view.

#include "content/SceneMaterials.h"
#include "platform/Component.h"
#include "platform/GameObject.h"

// Switches its children on while they are within reach of the main camera along the track, off otherwise.
class NearbyProps : public platform::Component {
public:
    float behind = 8.0f;  // world units behind the camera a prop still shows
    float ahead = 120.0f; // and ahead of it, where the fog has nearly taken it

    void Update() override;
};

// The props of a track `length` long, under `parent`, up to where the finish area starts.
platform::GameObject& BuildSideProps(platform::GameObject& parent, float length, const SceneMaterials& materials);
