#pragma once
// The main camera's lens. While the camera follows the scene's own points (ahead of the hand, the level's start)
// it keeps its wide angle; once the game points it at something else (the finish's receiver, a fed piece), the
// lens closes in so a fixed patch of the world around that target fills the screen however far back the
// camera stands.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

#include <vector>

class FinishLens : public platform::Component {
public:
    std::vector<platform::ObjectRef> followPoints; // the scene's own targets: the wide lens stays on for them
    float wideFieldOfView = 60.0f;
    float narrowestFieldOfView = 8.0f;
    platform::Vec2 closeUp{10.0f, 15.0f}; // world width and height kept in view around a close-up target
    float easeRate = 4.0f;                // share of the remaining change per second

    void Update() override;

    // The vertical field of view that shows `view` (width, height) at `distance` on a screen of `aspect`.
    static float FieldOfViewFor(platform::Vec2 view, float distance, float aspect);

private:
    bool FollowsOwnPoint(const platform::GameObject* target) const;
};
