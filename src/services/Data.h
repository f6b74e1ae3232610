#pragma once
// The persistent boot object: asks for consent, checks that the outside services can run, starts the second
// analytics service and, two seconds later, the ad SDK; shows an app-open ad on return from the background;
// carries whether the services are loaded and the ad manager's object.

#include "platform/Ref.h"
#include "platform/Sequence.h"
#include "platform/services/analytics/AnalyticsService.h"
#include "platform/services/consent/ConsentService.h"
#include "services/GenericSingletonClass.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class Data : public GenericSingletonClass<Data> {
public:
    static constexpr const char* kObjectName = "Data";

    // Written once by the dependency check's worker, read on the main thread; process-wide, so a worker that
    // answers late never writes into a destroyed object.
    static inline std::atomic<bool> servicesLoaded = false;
    bool consentTestMode = false;
    // Test devices of the consent debug set-up (configuration).
    std::vector<std::string> consentTestDeviceIds{"3B8E0F6A1C5D47E29A0B6C3F8D1E4A70",
                                                  "C7D2A94E06B13F58E2A9C0D4B7F6318E"};
    platform::ObjectRef AdsManager;

    static bool ServicesLoaded() { return servicesLoaded.load(); }

    void StartLoadingSDKS();
    static void LoadGameConstants();
    void FetchRemoteData();

    void CheckServiceDependencies();
    void CheckAndLoadConsent();
    void OnConsentInfoUpdated(const platform::MaybeConsentError& error);
    void LoadForm(std::shared_ptr<platform::ConsentForm> form, const platform::MaybeConsentError& error);
    void FormDismissed(const platform::MaybeConsentError& error);
    // The app came back from the background.
    void OnApplicationResumed();

    void Start() override;
    void OnDestroy() override;

private:
    platform::Sequence InitializeSequence();
    int resumeSubscription_ = -1;
};
