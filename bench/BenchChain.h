#pragma once
// Grows a running chain to a given length the way pickups do, a few frames apart so the pieces settle.

#include "platform/GameObject.h"
#include "platform/Runtime.h"
#include "run/SnakeController.h"
#include "run/Tags.h"

inline void GrowChainTo(platform::Runtime& runtime, SnakeController& chain, int pieces) {
    using namespace platform;
    for (int i = 1; i < pieces; ++i) {
        GameObject& donut = Instantiate(*chain.shapeTemplates[5], chain.transform().Position(), QuatIdentity());
        donut.SetTag(Tag::Coin);
        chain.GrowSnake(donut);
        donut.SetTag(Tag::Untagged);
        if (i % 25 == 0) runtime.Frame();
    }
    runtime.RunSeconds(1.0);
}
