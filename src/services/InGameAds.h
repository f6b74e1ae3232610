#pragma once
// An ad board inside a level: it hides itself unless the remote setting shows in-level ads or the board is
// fixed.

#include "platform/Component.h"

class InGameAds : public platform::Component {
public:
    bool isFixed = false;

    void OnEnable() override;
};
