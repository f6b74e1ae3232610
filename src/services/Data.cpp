/*
 * Boots the outside services from one persistent object. Start opens three paths that do not wait
 * for each other: the dependency check, which on success raises servicesLoaded and leads to the
 * remote fetch; the consent request, which may end in a form; and a delayed call that starts the
 * ad SDK. Answers that need the object hold a Ref and test it, or look the instance up, so one
 * that comes after its destruction does nothing.
 */
#include "services/Data.h"

#include "data/GameConstants.h"
#include "data/StoredKeys.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Operations.h"
#include "platform/Runtime.h"
#include "platform/StaticReset.h"
#include "platform/services/analytics/AnalyticsSystem.h"
#include "platform/services/crash/CrashReporter.h"
#include "services/AdsManager.h"
#include "services/RemoteSettings.h"

using namespace platform;

namespace {
// The flag belongs to the process, so without this reset a new Runtime would inherit true from the
// one before.
const StaticReset resetServicesLoaded([] { Data::servicesLoaded = false; });

constexpr float kSdkStartDelay = 2.0f;
constexpr int kTargetFrameRate = 60;

// The ad manager component of the object Data refers to, if both are there.
AdsManager* AdsOf(const ObjectRef& object) {
    GameObject* ads = object.Get();
    return ads ? ads->GetComponent<::AdsManager>() : nullptr;
}
} // namespace

void Data::Start() {
    // A duplicate must not boot the services a second time; it leaves before subscribing, so its
    // resumeSubscription_ stays -1.
    if (!IsTheInstance()) return;
    // Lowered before the check begins, because the worker may raise it at any moment after that;
    // the other order could wipe out its answer.
    servicesLoaded = false;
    CheckServiceDependencies();
    GameplayAnalyticsService().Initialize();
    GameplayAnalyticsService().SubscribeToAdRevenueReports();
    Application::SetTargetFrameRate(kTargetFrameRate);
    CheckAndLoadConsent();
    Invoke("StartLoadingSDKS", kSdkStartDelay, [this] { StartLoadingSDKS(); });
    const Ref<Data> self(*this);
    resumeSubscription_ = Application::OnReturnFromBackground([self] {
        if (self) self->OnApplicationResumed();
    });
}

void Data::OnDestroy() {
    if (resumeSubscription_ >= 0) Application::Unsubscribe(resumeSubscription_);
    GenericSingletonClass::OnDestroy();
}

// The continuation runs on the analytics worker: it touches only atomics and hands the rest to the main thread.
void Data::CheckServiceDependencies() {
    // Taken on the calling thread, so that the worker posts to the runtime that began the check
    // and need not ask for the current one.
    Runtime& runtime = Runtime::Current();
    Analytics().CheckAndFixDependenciesAsync([&runtime](DependencyStatus status) {
        if (status == DependencyStatus::Available) {
            // Raised before the post, since FetchRemoteData tests it and would otherwise skip the
            // fetch.
            servicesLoaded = true;
            runtime.PostToMainThread([] {
                // Find, not Instance: a late answer must not create a new boot object.
                if (Data* data = Find()) data->FetchRemoteData();
            });
        } else {
            runtime.PostToMainThread([status] {
                Log::Error("Could not resolve all dependencies of the services: {}", DependencyStatusName(status));
            });
        }
        Analytics().SetCollectionEnabled(true);
        Crashes().SetCollectionEnabled(true);
    });
}

void Data::StartLoadingSDKS() {
    StartSequence("InitializeSequence", InitializeSequence());
}

Sequence Data::InitializeSequence() {
    // The key is read when the sequence runs, so a remote value stored during the delay already
    // counts. Inside Data the member AdsManager hides the class of that name, hence the `::`
    // below.
    if (Keys::ShowMaxAds.Get() == 1 && !GameConstants::isAdSdkInitialized)
        if (::AdsManager* ads = AdsOf(AdsManager)) ads->InitializeAdSdk();
    // Makes the function a coroutine, which StartSequence needs; nothing is awaited.
    co_return;
}

void Data::LoadGameConstants() {
    GameConstants::InitializeConstants();
}

void Data::FetchRemoteData() {
    if (servicesLoaded) RemoteSettings::FetchDataAsync();
}

void Data::CheckAndLoadConsent() {
    ConsentRequestParameters parameters;
    if (consentTestMode) parameters.debugSettings = ConsentDebugSettings{DebugGeography::Eea, consentTestDeviceIds};
    const Ref<Data> self(*this);
    Consent().RequestConsentInfoUpdate(parameters, [self](const MaybeConsentError& error) {
        if (self) self->OnConsentInfoUpdated(error);
    });
}

void Data::OnConsentInfoUpdated(const MaybeConsentError& error) {
    if (error) {
        Log::Error("{}", error->message);
        return;
    }
    if (Consent().Status() != ConsentStatus::Required) return;
    const Ref<Data> self(*this);
    Consent().LoadConsentForm([self](std::shared_ptr<ConsentForm> form, const MaybeConsentError& formError) {
        if (self) self->LoadForm(std::move(form), formError);
    });
}

void Data::LoadForm(std::shared_ptr<ConsentForm> form, const MaybeConsentError& error) {
    Log::Info("Show Form");
    if (!form) {
        // The form can be null without an error, so the error is tested before its message is
        // read.
        Log::Error("{}", error ? error->message : "no consent form");
        return;
    }
    const Ref<Data> self(*this);
    form->Show([self](const MaybeConsentError& dismissError) {
        if (self) self->FormDismissed(dismissError);
    });
}

void Data::FormDismissed(const MaybeConsentError& error) {
    if (error)
        Log::Error("{}", error->message);
    else
        Log::Info("Dismissed Form");
}

void Data::OnApplicationResumed() {
    if (GameConstants::canShowAd && !GameConstants::AdsRemoved) ::AdsManager::ShowAdIfReady();
}

// The boot object's steps.
void Data::RegisterOperations() {
    Operations::For<Data>("Data")
        .Add("FetchRemoteData", &Data::FetchRemoteData)
        .Add("StartLoadingSDKS", &Data::StartLoadingSDKS);
}
