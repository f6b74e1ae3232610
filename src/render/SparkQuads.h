#pragma once
// The particle pool's pieces as quads in the UI batches: world pieces face the camera, screen pieces lie in the
// screen's plane. Round sparks are discs, paper strips thin rounded rectangles turned by their spin; all of them
// share the batch's one draw call.

#include "platform/Math.h"
#include "render/UiBatch.h"

namespace platform {
class ParticlePool;
}

namespace render {

// `right` and `up` are the camera's axes in world space.
void AddSparkQuads(const platform::ParticlePool& pool, const platform::Vec3& right, const platform::Vec3& up,
                   UiBatch& world, UiBatch& screen);

} // namespace render
