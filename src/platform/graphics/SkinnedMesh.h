#pragma once
// A deformable mesh with blend shapes (a face's mouth opening, ...): a weight from 0 to 100 for each.

#include "platform/graphics/Renderer.h"

#include <string>
#include <vector>

namespace platform {

class SkinnedMesh : public Renderer {
public:
    SkinnedMesh() = default;
    explicit SkinnedMesh(int blendShapeCount, std::string meshId = {}, MaterialRef material = {});

    std::string mesh;

    int BlendShapeCount() const { return static_cast<int>(weights_.size()); }
    void SetBlendShapeCount(int count); // new shapes start at weight 0
    // A bad index throws std::out_of_range; weights are kept in [0, 100].
    void SetBlendShapeWeight(int index, float weight);
    float GetBlendShapeWeight(int index) const;

private:
    std::vector<float> weights_;
};

} // namespace platform
