#include "run/RotateModel.h"
#include "platform/GameObject.h"
#include "platform/Runtime.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {

// A spinning pickup switched off while far along the track comes back turned as far as one that stayed on, so
// its box meets the hand as it would have.
TEST(RotateModelTest, ASpinSwitchedOffForAWhileResumesWhereItWouldHaveTurnedTo) {
    Runtime runtime;
    GameObject& kept = GameObject::Create("Kept");
    GameObject& parked = GameObject::Create("Parked");
    for (GameObject* object : {&kept, &parked})
        object->AddComponent<RotateModel>().rotaionAngles = {0.0f, 1.0f, 0.0f};
    runtime.RunFrames(3);
    parked.SetActive(false);
    runtime.RunFrames(40);
    const Quat stopped = parked.transform().LocalRotation();
    parked.SetActive(true);
    runtime.RunFrames(2);
    EXPECT_LT(std::abs(glm::dot(stopped, kept.transform().LocalRotation())), 0.99f) << "the two had drifted apart";
    EXPECT_GT(std::abs(glm::dot(parked.transform().LocalRotation(), kept.transform().LocalRotation())), 1.0f - 1e-6f);
}

} // namespace
