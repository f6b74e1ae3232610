#pragma once
// The game camera: follows its targets pitched down at a fixed angle, easing towards where it should be, and
// swings into an end view at the finish.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

#include <vector>

namespace platform {
class BoxCollider;
}
class CameraShake;

class CameraFollow : public platform::Component {
public:
    static inline platform::Ref<CameraFollow> Instance;

    // The game camera's place above and behind what it follows, and how near it keeps to its targets on the
    // level menu and at the level end; the scene puts the camera there to begin with.
    static constexpr platform::Vec3 kGameOffset{0.0f, 13.0f, -9.0f};
    static constexpr float kMenuMinDistance = 6.0f;

    float greatestDistance = 0.0f;
    platform::Vec3 center{0.0f};
    platform::Ref<platform::BoxCollider> limits;
    float screen_up = 0.0f;
    float screen_down = 0.0f;
    float screen_left = 0.0f;
    float screen_right = 0.0f;
    platform::Vec3 whereCameraShouldBe{0.0f};
    float aspectRatio = 0.0f;
    float tanFieldOfView = 0.0f;
    platform::Ref<CameraShake> shakeScript;
    bool endView = false;
    float timeCount = 0.0f;
    std::vector<platform::ObjectRef> targets; // the game writes entries 0 and 1
    float laziness = 10.0f;
    float minDistance = 10.0f;
    bool useLimits = false;
    bool followTargetsCenter = true;
    bool firstFrameWithoutDamping = true;
    bool isFirstFrame = true;
    bool manageCamShake = false;
    platform::Vec3 generalOffset{0.0f};
    bool warningAlreadyShown = false;

    void CalculateCenterAndDistance();
    void UpdateAspectRatio();
    void calculateScreenLimits();
    // Sets both followed targets, as the finish and the level end do.
    void SetTargets(platform::GameObject* first, platform::GameObject* second);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;

private:
    void ClampCenterToLimits();
    // The field of view tanFieldOfView was last worked out for, by UpdateAspectRatio.
    float tangentOf_ = 0.0f;
    bool tangentKept_ = false;
};
