/*
 * Turns the object about its z axis by speed times the frame's length.
 */
#include "run/RotateSprite.h"

#include "platform/Time.h"
#include "platform/Transform.h"

using namespace platform;

void RotateSprite::Update() {
    transform().Rotate({0.0f, 0.0f, speed * Time::DeltaTime()});
}
