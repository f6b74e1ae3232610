#pragma once
// Lays out the finish's multiplier boxes: columns beside the receiver, the first on its right, the next on its
// left, further ones further out. A box takes its place as it is made (StackedBox) and pops on the next frame.

#include "platform/Component.h"
#include "platform/Math.h"

class BoxStack : public platform::Component {
public:
    int firstBox = 0; // children before it belong to the stand itself
    int perColumn = 6;
    float rise = 1.05f;         // local height from one box to the next
    float firstColumn = 2.7f;   // local distance of the first two columns from the receiver
    float columnSpacing = 2.2f; // and of each further pair from the one before
    float pop = 0.35f;          // a new box's punch, as a share of its size

    void Update() override;

    // Where box number `box` (0 the first) stands, in the stack's own space.
    platform::Vec3 Place(int box) const;

private:
    int laidOut_ = 0;
};

// On each box: takes its place in the stack as it is made, before it is first drawn.
class StackedBox : public platform::Component {
public:
    void OnEnable() override;
};
