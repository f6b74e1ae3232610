#include "run/RotateModel.h"

#include "platform/Time.h"
#include "platform/Transform.h"

using namespace platform;

void RotateModel::Update() {
    const Vec3 angles = rotaionAngles * speed * Time::DeltaTime();
    if (angles != turnAngles_) {
        turnAngles_ = angles;
        turn_ = QuatFromEuler(angles);
    }
    Transform& spun = transform();
    // Back after frames switched off (a far stretch of the track): it stands where it would have turned to by now.
    if (turnedFrame_ >= 0 && Time::FrameCount() > turnedFrame_ + 1) {
        const double missed = Time::NowPrecise() - Time::DeltaTime() - turnedAt_;
        spun.SetLocalRotation(spun.LocalRotation() * QuatFromEuler(rotaionAngles * speed * static_cast<float>(missed)));
    }
    turnedFrame_ = Time::FrameCount();
    turnedAt_ = Time::NowPrecise();
    spun.SetLocalRotation(spun.LocalRotation() * turn_);
}
