#include "services/Data.h"

#include "data/GameConstants.h"
#include "data/StoredKeys.h"
#include "platform/GameObject.h"
#include "services/AdsManager.h"
#include "platform/StaticReset.h"
#include "platform/World.h"

namespace {
const platform::StaticReset resetData([] { Data::ResetInstance(); });
}

Data* Data::Find() { return instance.Get(); }

void Data::Awake() {
    if (instance && instance.Get() != this) {
        platform::Destroy(gameObject());
        return;
    }
    instance = *this;
    platform::DontDestroyOnLoad(gameObject());
}

void Data::OnDestroy() {
    if (instance.Get() == this) instance.Reset();
}

void Data::StartLoadingSDKS() { StartSequence("InitializeSequence", InitializeSequence()); }

platform::Sequence Data::InitializeSequence() {
    if (Keys::ShowMaxAds.Get() == 1 && !GameConstants::isAdSdkInitialized)
        if (AdsManager)
            if (auto* ads = AdsManager->GetComponent<::AdsManager>()) ads->InitializeAdSdk();
    co_return;
}
