/*
 * Plays out the consent flow with queued answers: each request decides or prepares its outcome,
 * Schedule delays it, and RunServices delivers what is due. Without scripted errors, an update
 * that finds consent required must be delivered before a form can load. A shown form ends in
 * Dismiss, and the stored dismissal callback doubles as the mark that a form is showing.
 */
#include "platform/services/consent/SimulatedConsent.h"

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Time.h"

#include <algorithm>

namespace platform {

namespace {
constexpr const char* kContext = "Exception in a consent answer";
}

class SimulatedConsent::Form : public ConsentForm {
public:
    explicit Form(std::weak_ptr<SimulatedConsent*> service) : service_(std::move(service)) {}

    void Show(std::function<void(const MaybeConsentError&)> onDismissed) override {
        auto service = service_.lock();
        if (!service || !*service) return Log::Error("Consent form shown after its service has gone");
        (*service)->ShowForm(*this, std::move(onDismissed));
    }

    bool used = false;

private:
    std::weak_ptr<SimulatedConsent*> service_;
};

// The shared cell holds this object's address. Forms keep only a weak reference to it, so one that
// outlives the service can detect that instead of following a dangling pointer.
SimulatedConsent::SimulatedConsent() : self_(std::make_shared<SimulatedConsent*>(this)) {}

// The cell is nulled before any member is destroyed, so a form used while the queued callbacks are
// torn down already finds no service.
SimulatedConsent::~SimulatedConsent() {
    *self_ = nullptr;
}

void SimulatedConsent::RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, UpdateAnswer answer) {
    Note(parameters.debugSettings ? "RequestConsentInfoUpdate (debug settings)" : "RequestConsentInfoUpdate");
    // Scripted errors are used up one per call, oldest first, and leave the status and form
    // availability as they were.
    if (!updateErrors_.empty()) {
        ConsentError error = std::move(updateErrors_.front());
        updateErrors_.pop_front();
        return Schedule([this, error, answer = std::move(answer)] {
            Note("update failed: " + error.message);
            answer(error);
        });
    }
    // Settled at the call, so a later change of region or device id does not alter this answer;
    // the stored choice is read only on delivery.
    const bool required = RequiresConsent(parameters);
    Schedule([this, required, answer = std::move(answer)] {
        // A missing key reads as 0, which is Unknown, and so counts as not obtained.
        const bool obtained = KeyStore().GetInt(kStoredStatusKey, 0) == static_cast<int>(ConsentStatus::Obtained);
        status_ = !required ? ConsentStatus::NotRequired : obtained ? ConsentStatus::Obtained : ConsentStatus::Required;
        formAvailable_ = required;
        Note(std::string("updated: ") + ConsentStatusName(status_));
        answer(std::nullopt);
    });
}

bool SimulatedConsent::RequiresConsent(const ConsentRequestParameters& parameters) const {
    DebugGeography geography = region;
    if (parameters.debugSettings && parameters.debugSettings->geography != DebugGeography::Disabled) {
        const auto& ids = parameters.debugSettings->testDeviceIds;
        // With region NotEea and debug geography Eea, a listed device id requires consent; an
        // unlisted one keeps NotEea and does not.
        if (std::find(ids.begin(), ids.end(), deviceId) != ids.end()) geography = parameters.debugSettings->geography;
    }
    return geography == DebugGeography::Eea;
}

void SimulatedConsent::LoadConsentForm(FormAnswer answer) {
    Note("LoadConsentForm");
    // The outcome is fixed now, not on delivery: after a first update whose answer is still
    // queued, loading gives FormUnavailable.
    MaybeConsentError error;
    if (!formLoadErrors_.empty()) {
        error = std::move(formLoadErrors_.front());
        formLoadErrors_.pop_front();
    } else if (!formAvailable_) {
        error = ConsentError{ConsentErrorCode::FormUnavailable, "No consent form is available"};
    }
    Schedule([this, error, answer = std::move(answer)] {
        Note(error ? "form load failed: " + error->message : "form loaded");
        answer(error ? nullptr : std::make_shared<Form>(self_), error);
    });
}

void SimulatedConsent::ShowForm(Form& form, std::function<void(const MaybeConsentError&)> onDismissed) {
    Note("ShowForm");
    // A refusal leaves the showing form and its callback untouched. The used check comes first, so
    // showing the same form again while it is up gives FormAlreadyUsed.
    MaybeConsentError refusal;
    if (form.used)
        refusal = ConsentError{ConsentErrorCode::FormAlreadyUsed, "This consent form was already shown"};
    else if (onDismissed_)
        refusal = ConsentError{ConsentErrorCode::AnotherFormShowing, "Another form is showing"};
    if (refusal) {
        return Schedule([refusal, onDismissed = std::move(onDismissed)] { onDismissed(refusal); });
    }
    form.used = true;
    choiceMade_ = false;
    ++formShowings_;
    onDismissed_ = std::move(onDismissed);
    if (!dismissalErrors_.empty()) {
        ConsentError error = std::move(dismissalErrors_.front());
        dismissalErrors_.pop_front();
        return Schedule([this, error] { Dismiss(error); });
    }
    if (formChoice == ConsentFormChoice::Wait) return;
    // If showing 1 was answered by hand and a second form raised the counter to 2, the timer left
    // from showing 1 compares 1 with 2 and does nothing.
    Schedule([this, showing = formShowings_] {
        if (showing == formShowings_) ChooseOnForm(formChoice == ConsentFormChoice::Agree);
    });
}

bool SimulatedConsent::ChooseOnForm(bool agree) {
    // The callback stays set until the dismissal is delivered, so choiceMade_ is what stops a
    // second answer in between.
    if (!onDismissed_ || choiceMade_) return false;
    choiceMade_ = true;
    Note(agree ? "form: agreed" : "form: declined");
    // Either answer is a choice made: consent information is obtained and kept.
    status_ = ConsentStatus::Obtained;
    KeyStore().SetInt(kStoredStatusKey, static_cast<int>(ConsentStatus::Obtained));
    Schedule([this] { Dismiss(std::nullopt); });
    return true;
}

void SimulatedConsent::Dismiss(MaybeConsentError error) {
    if (!onDismissed_) return;
    auto onDismissed = std::move(onDismissed_);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly. This
    // happens before the call, which lets the callback show another form at once.
    onDismissed_ = nullptr;
    Note(error ? "form dismissed with error: " + error->message : "form dismissed");
    onDismissed(error);
}

// A new update has to be delivered before a form is available again. Answers already queued are
// not withdrawn.
void SimulatedConsent::ResetConsent() {
    Note("ResetConsent");
    status_ = ConsentStatus::Unknown;
    formAvailable_ = false;
    KeyStore().DeleteKey(kStoredStatusKey);
}

void SimulatedConsent::RunServices() {
    queue_.RunDue(Time::NowPrecise(), kContext);
}

// Latency is read here, so changing it affects only later work: at time 10.0 with latency 0.2, the
// work is due at 10.2.
void SimulatedConsent::Schedule(std::function<void()> work) {
    queue_.Schedule(Time::NowPrecise() + latency, std::move(work));
}

} // namespace platform
