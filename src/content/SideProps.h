#pragma once
// Candy scenery along both sides of a level's track: a flat candy ground, and on it lollipops, gumdrop bushes and
// striped fences, each on a cookie of its own. Only the props near the camera are kept active, so a long level draws
// only the few in view.

#include "content/SceneMaterials.h"
#include "platform/Component.h"
#include "platform/GameObject.h"

#include <cstddef>
#include <utility>
#include <vector>

// Switches its children on while they are within reach of the main camera along the track, off otherwise.
class NearbyProps : public platform::Component {
public:
    float behind = 8.0f;  // world units behind the camera a prop still shows
    float ahead = 120.0f; // and ahead of it, where the fog has nearly taken it

    void Update() override;

private:
    // The children's places along the track in their row's own space, nearest first, read on the first frame;
    // each frame then switches only the props that came into reach or left it.
    void IndexChildren();

    std::vector<std::pair<float, int>> alongTrack_; // (z, child index)
    std::size_t firstNear_ = 0, endNear_ = 0;       // the range of alongTrack_ switched on
    bool indexed_ = false;
};

// The props of a track `length` long, under `parent`, up to where the finish area starts.
platform::GameObject& BuildSideProps(platform::GameObject& parent, float length, const SceneMaterials& materials);
