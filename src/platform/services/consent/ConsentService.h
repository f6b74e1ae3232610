#pragma once
// The consent service: updates the user's consent information, tells whether consent is required, and loads
// and shows the consent form. Every answer arrives on the main thread during a later frame. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class ConsentStatus { Unknown, Required, NotRequired, Obtained };
const char* ConsentStatusName(ConsentStatus status);

enum class DebugGeography { Disabled, Eea, NotEea };

namespace ConsentErrorCode {
inline constexpr int Internal = 1;
inline constexpr int Network = 2;
inline constexpr int FormUnavailable = 3;
inline constexpr int FormAlreadyUsed = 4;
inline constexpr int AnotherFormShowing = 5;
} // namespace ConsentErrorCode

struct ConsentError {
    int code = 0;
    std::string message;
};
using MaybeConsentError = std::optional<ConsentError>;

// Debug settings apply only on the listed test devices.
struct ConsentDebugSettings {
    DebugGeography geography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    std::optional<ConsentDebugSettings> debugSettings;
};

class ConsentForm {
public:
    virtual ~ConsentForm() = default;
    // Shows the form once; `onDismissed` gets an error if it could not be shown or ended in one.
    virtual void Show(std::function<void(const MaybeConsentError&)> onDismissed) = 0;
};

class ConsentService {
public:
    using UpdateAnswer = std::function<void(const MaybeConsentError&)>;
    using FormAnswer = std::function<void(std::shared_ptr<ConsentForm>, const MaybeConsentError&)>;

    virtual ~ConsentService() = default;
    virtual void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, UpdateAnswer answer) = 0;
    virtual ConsentStatus Status() const = 0;
    virtual bool IsConsentFormAvailable() const = 0;
    // Answers with a form, or with no form and an error.
    virtual void LoadConsentForm(FormAnswer answer) = 0;
    // Forgets the stored consent (a settings control may offer it).
    virtual void ResetConsent() = 0;
};

// The running runtime's consent service; throws std::logic_error when none is installed.
ConsentService& Consent();

} // namespace platform
