#pragma once
// The finish area: when activated it tags and places the stands' targets and customers and the end line.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

#include <vector>

class EndLevelPart : public platform::Component {
public:
    std::vector<platform::ObjectRef> targets; // one per stand
    std::vector<platform::ObjectRef> finish;  // the stands, in the same order
    platform::ObjectRef endline;
    platform::Vec3 targetPos{0.0f};
    platform::Vec3 characterPos{0.0f};
    platform::Vec3 characterRot{0.0f};

    void OnEnable() override;
};
