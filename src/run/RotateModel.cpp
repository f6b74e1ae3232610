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
    spun.SetLocalRotation(spun.LocalRotation() * turn_);
}
