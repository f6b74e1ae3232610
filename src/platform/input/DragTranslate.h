#pragma once
// Moves its object sideways with the finger: while enabled and the pointer is held, each frame's horizontal drag
// (screen pixels) moves the object's world x by the same distance in world units at the object's depth, times
// `sensitivity`. The game switches it off and on with SetEnabled.
//
// Pixels become world units through the screen scale set with SetScreenScale if any, else through the main
// camera (at the object's depth); with neither, or with the object behind the camera, a drag across the whole
// screen width moves the object `fallbackScreenWidthInWorld` units.

#include "platform/Component.h"
#include "platform/Math.h"

#include <functional>

namespace platform {

class DragTranslate : public Component {
public:
    // World units per horizontal screen pixel at a world position.
    using ScreenScale = std::function<float(const Vec3& worldPosition)>;
    static void SetScreenScale(ScreenScale scale);

    float sensitivity = 1.0f;
    float fallbackScreenWidthInWorld = 10.0f;

    void OnEnable() override;
    void Update() override;

    // World units one pixel of drag moves this object now, sensitivity included.
    float WorldUnitsPerPixel() const;
    // Feeds the finger drag that brings this object's x to `x` at the next input step, as a player's finger
    // would (putting the finger down at the screen centre if it is up; it stays down). False, feeding nothing,
    // when the component is not active and enabled or a drag cannot move the object.
    bool SteerTo(float x);

private:
    float unreadPixels_ = 0.0f; // drag fed by SteerTo that no frame has applied yet
    long long steerFrame_ = 0;  // the frame after which those pixels are read
};

} // namespace platform
