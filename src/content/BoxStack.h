#pragma once
// Lays out the finish's multiplier boxes in two columns beside the receiver, in blocks: the first block on its
// right, the next on its left, the third on top of the first, and so on, so a long feed climbs instead of
// spreading off the screen's sides. The columns sink as they climb past a ceiling, the oldest boxes going down
// under the floor, so the box being reached stays level with the receiver the camera looks at. A box takes its
// place as it is made (StackedBox) and pops on the next frame.

#include "platform/Component.h"
#include "platform/Math.h"

class BoxStack : public platform::Component {
public:
    int firstBox = 0; // children before it belong to the stand itself
    int perColumn = 6;
    float rise = 1.05f;       // local height from one box to the next
    float firstColumn = 2.7f; // local distance of the two columns from the receiver
    float pop = 0.35f;        // a new box's punch, as a share of its size
    // Local height the newest box keeps under; the columns sink to stay there.
    float ceiling = 6.5f;
    float sinkRate = 6.0f; // share of the remaining sink made per second

    void Update() override;

    // Where box number `box` (0 the first) stands, in the stack's own space, before any sinking.
    platform::Vec3 Place(int box) const;
    // How far the columns sink with `boxes` in them.
    float SinkFor(int boxes) const;
    // Where box number `box` stands now.
    platform::Vec3 Spot(int box) const { return Place(box) - platform::Vec3(0.0f, sunk_, 0.0f); }

private:
    int laidOut_ = 0;
    // The oldest boxes, all switched off: the stack only sinks, so they never come up again and the sinking walk
    // starts after them.
    int sunkBefore_ = 0;
    float sunk_ = 0.0f;
};

// On each box: takes its place in the stack as it is made, before it is first drawn.
class StackedBox : public platform::Component {
public:
    void OnEnable() override;
};
