/*
 * Keeps one weight per blend shape, treating a negative count as zero and checking the index on
 * each read and write.
 */
#include "platform/graphics/SkinnedMesh.h"

#include "platform/Checked.h"

#include <algorithm>
#include <cmath>

namespace platform {

SkinnedMesh::SkinnedMesh(int blendShapeCount, std::string meshId, MaterialRef material)
    : Renderer(std::move(material)), mesh(std::move(meshId)) {
    SetBlendShapeCount(blendShapeCount);
}

void SkinnedMesh::SetBlendShapeCount(int count) {
    weights_.resize(static_cast<std::size_t>(std::max(count, 0)), 0.0f);
}

void SkinnedMesh::SetBlendShapeWeight(int index, float weight) {
    // NaN and infinities become 0 before the clamp, which would let NaN through.
    At(weights_, index, "blend shapes") = std::isfinite(weight) ? std::clamp(weight, 0.0f, 100.0f) : 0.0f;
}

float SkinnedMesh::GetBlendShapeWeight(int index) const {
    return At(weights_, index, "blend shapes");
}

} // namespace platform
