#pragma once
// Keeps a running level's far track items switched off: an item comes on as it comes within reach ahead of the
// main camera and goes off once well behind it, so a long level costs per frame what its stretch near the hand
// costs. Items that would come back changed are left on: an animator starts afresh when shown again, and a donut
// adds what it shows to its price each time it is shown.

#include "platform/Component.h"
#include "platform/Ref.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// On the holder of a level's track items; switches only its children, and only while the player runs, so the
// level's set-up and the menu see every item.
class NearbyItems : public platform::Component {
public:
    float behind = 40.0f; // world units behind the camera an item's far end stays on
    float ahead = 160.0f; // and ahead of it, past the fog, the autopilot's look and any item's reach

    void Update() override;

protected:
    void OnEnable() override;

private:
    struct Item {
        platform::ObjectRef object;
        float nearZ, farZ; // its extent along the track, with its children and colliders
        bool mine = false; // switched off here, so switched on here again
    };

    void IndexChildren();
    void Switch(std::uint32_t item, bool on);
    void MoveWindow(float eye);
    bool InReach(std::uint32_t item) const { return nearRank_[item] < started_ && farRank_[item] >= passed_; }

    std::vector<Item> items_;
    std::vector<std::uint32_t> byNear_, byFar_;     // items sorted by nearZ and by farZ
    std::vector<std::uint32_t> nearRank_, farRank_; // each item's place in those
    std::size_t started_ = 0; // the first `started_` of byNear_ begin before the window's far edge
    std::size_t passed_ = 0;  // and the first `passed_` of byFar_ end before its near edge
    bool indexed_ = false;
};
