/*
 * Points the loader at scene 2 and, on a full bar, calls StartLoadingSDKS if a Data is found.
 */
#include "services/SmoothRestart.h"

#include "services/Data.h"

namespace {
constexpr int kGameSceneIndex = 2;
}

int SmoothRestart::SceneToLoad() const {
    return kGameSceneIndex;
}

void SmoothRestart::OnBarFull() {
    if (Data* data = Data::Find()) data->StartLoadingSDKS();
}
