#pragma once
// The persistent boot object: whether the outside services are loaded, and the ad manager's object.

#include "platform/Component.h"
#include "platform/Ref.h"

#include <atomic>

class Data : public platform::Component {
public:
    // The live instance, or null before the boot scene has made one.
    static Data* Find();

    // Set by the services' dependency check, which runs on a worker thread.
    std::atomic<bool> servicesLoaded = false;
    bool consentTestMode = false;
    platform::ObjectRef AdsManager;

    static bool ServicesLoaded() {
        Data* data = Find();
        return data && data->servicesLoaded.load();
    }

    static void ResetInstance() { instance.Reset(); }

    // The ad start-up step: starts the ad SDK unless it runs already or the remote setting forbids it.
    void StartLoadingSDKS();
    platform::Sequence InitializeSequence();

    void Awake() override;
    void OnDestroy() override;

private:
    static inline platform::Ref<Data> instance;
};
