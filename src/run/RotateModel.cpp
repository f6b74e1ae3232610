#include "run/RotateModel.h"

#include "platform/Time.h"
#include "platform/Transform.h"

using namespace platform;

void RotateModel::Update() {
    transform().Rotate(rotaionAngles * speed * Time::DeltaTime());
}
