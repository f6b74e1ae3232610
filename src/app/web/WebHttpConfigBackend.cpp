// The page fetches no remote settings over HTTP: a browser would refuse plain http from most pages, and the
// game plays on with its defaults and the settings it stored, as it does offline.

#include "platform/services/remote/HttpConfigBackend.h"

#include "platform/Runtime.h"

#include <stdexcept>

namespace platform {

HttpConfigBackend::HttpConfigBackend(Runtime& runtime, HttpConfigSettings settings)
    : runtime_(runtime), settings_(std::move(settings)), worker_(runtime) {
    if (settings_.url.rfind("http://", 0) != 0)
        throw std::invalid_argument("remote configuration URL must start with http://");
}

void HttpConfigBackend::Fetch(Deliver deliver) {
    runtime_.PostToMainThread([deliver = std::move(deliver)]() mutable {
        deliver({false, {}, "HTTP fetch failed: the web build fetches no remote settings"});
    });
}

} // namespace platform
