/*
 * Gives consent states their display texts and finds the running runtime's consent service. The
 * interface accessor goes through the concrete one, so both return the same object and fail the
 * same way.
 */
#include "platform/services/consent/ConsentService.h"

#include "platform/Runtime.h"
#include "platform/services/consent/SimulatedConsent.h"

#include <stdexcept>

namespace platform {

const char* ConsentStatusName(ConsentStatus status) {
    switch (status) {
    case ConsentStatus::Unknown:
        return "unknown";
    case ConsentStatus::Required:
        return "required";
    case ConsentStatus::NotRequired:
        return "not required";
    case ConsentStatus::Obtained:
        return "obtained";
    }
    // Reached only by a value outside the enumeration, such as one cast from an integer.
    return "unknown";
}

ConsentService& Consent() {
    return SimulatedConsentService();
}

SimulatedConsent& SimulatedConsentService() {
    auto* service = Runtime::Current().FindSystem<SimulatedConsent>();
    if (!service) throw std::logic_error("no consent service is installed in this runtime");
    return *service;
}

} // namespace platform
