#pragma once
// The consent service of desktop and headless runs. The device's region decides whether consent is required
// (debug settings override it on a test device); the form, once shown, waits for a choice or makes one by
// itself; every answer comes after a latency. The user's choice is kept in the store, as consent survives a
// restart. Outcomes can be scripted exactly.

#include "platform/RuntimeSystem.h"
#include "platform/services/ads/DeliveryQueue.h"
#include "platform/services/consent/ConsentService.h"

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What the player does with a shown form when nothing is scripted.
enum class ConsentFormChoice { Wait, Agree, Decline };

class SimulatedConsent : public RuntimeSystem, public ConsentService {
public:
    static constexpr std::string_view kStoredStatusKey = "ConsentService_Status";
    static constexpr std::string_view kDefaultDeviceId = "5F1A0C3E9B7D42A8E6C4B2D0F8A6E4C2";

    SimulatedConsent();
    ~SimulatedConsent() override;

    // ConsentService
    void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, UpdateAnswer answer) override;
    ConsentStatus Status() const override { return status_; }
    bool IsConsentFormAvailable() const override { return formAvailable_; }
    void LoadConsentForm(FormAnswer answer) override;
    void ResetConsent() override;

    void RunServices() override;

    // Set-up of the simulated device.
    double latency = 0.2;
    DebugGeography region = DebugGeography::NotEea; // where the device really is
    std::string deviceId{kDefaultDeviceId};
    ConsentFormChoice formChoice = ConsentFormChoice::Agree;

    // Scripts for the next call of each kind.
    void ScriptNextUpdateError(ConsentError error) { updateErrors_.push_back(std::move(error)); }
    void ScriptNextFormLoadError(ConsentError error) { formLoadErrors_.push_back(std::move(error)); }
    void ScriptNextDismissalError(ConsentError error) { dismissalErrors_.push_back(std::move(error)); }

    // The form on screen and its buttons (false when none is showing); the dismissal follows a frame later.
    bool IsFormShowing() const { return static_cast<bool>(onDismissed_); }
    bool ChooseOnForm(bool agree);

    // Calls and answers, for tests and reports.
    const std::vector<std::string>& Journal() const { return journal_; }

private:
    class Form;
    void Dismiss(MaybeConsentError error);
    void ShowForm(Form& form, std::function<void(const MaybeConsentError&)> onDismissed);
    bool RequiresConsent(const ConsentRequestParameters& parameters) const;
    void Schedule(std::function<void()> work);
    void Note(std::string text) { journal_.push_back(std::move(text)); }

    ConsentStatus status_ = ConsentStatus::Unknown;
    bool formAvailable_ = false;
    std::deque<ConsentError> updateErrors_, formLoadErrors_, dismissalErrors_;
    int formShowings_ = 0;    // tells a stale automatic choice from one for the form now showing
    bool choiceMade_ = false; // the dismissal of the showing form is on its way
    std::function<void(const MaybeConsentError&)> onDismissed_;
    std::shared_ptr<SimulatedConsent*> self_; // forms reach the service through it; cleared when it goes
    DeliveryQueue queue_;
    std::vector<std::string> journal_;
};

SimulatedConsent& SimulatedConsentService();

} // namespace platform
