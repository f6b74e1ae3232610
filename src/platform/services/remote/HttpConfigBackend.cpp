/*
 * Splits the URL into origin and path at construction, then runs each fetch on the worker and
 * posts the result to the main thread. Unusable settings throw from the constructor, while
 * connection failures and bad statuses arrive as a document carrying an error text.
 */
#include "platform/services/remote/HttpConfigBackend.h"

#include "platform/Runtime.h"

#include <httplib.h>

#include <cmath>
#include <stdexcept>

namespace platform {
namespace {

void SetTimeouts(httplib::Client& client, double seconds) {
    // The client takes whole seconds and microseconds apart: 2.5 becomes 2 and 500000.
    const double whole = std::floor(seconds);
    const auto sec = static_cast<time_t>(whole);
    const auto usec = static_cast<time_t>((seconds - whole) * 1e6);
    client.set_connection_timeout(sec, usec);
    client.set_read_timeout(sec, usec);
    client.set_write_timeout(sec, usec);
}

FetchedDocument Get(const std::string& origin, const std::string& path, double timeoutSeconds) {
    httplib::Client client(origin);
    SetTimeouts(client, timeoutSeconds);
    httplib::Result response = client.Get(path);
    if (!response) return {false, {}, "HTTP fetch failed: " + httplib::to_string(response.error())};
    // Only 200 is accepted, so an answer such as 204 is reported as an error and its body is not
    // parsed.
    if (response->status != 200) return {false, {}, "HTTP fetch answered status " + std::to_string(response->status)};
    return ParseConfigDocument(response->body, "the HTTP answer");
}

} // namespace

HttpConfigBackend::HttpConfigBackend(Runtime& runtime, HttpConfigSettings settings)
    : runtime_(runtime), settings_(std::move(settings)), worker_(runtime) {
    const std::string scheme = "http://";
    const std::string& url = settings_.url;
    if (url.rfind(scheme, 0) != 0) throw std::invalid_argument("remote configuration URL must start with http://");
    // The search starts after the scheme, so its own slashes are not taken for the path.
    const std::size_t pathStart = url.find_first_of("/?#", scheme.size());
    origin_ = url.substr(0, pathStart);
    path_ = pathStart == std::string::npos ? "/" : url.substr(pathStart, url.find('#', pathStart) - pathStart);
    if (path_.empty() || path_.front() != '/') path_.insert(0, "/");
    if (origin_.size() == scheme.size()) throw std::invalid_argument("remote configuration URL has no host");
    // Written as a negation so that NaN is rejected too.
    if (!(settings_.timeoutSeconds > 0)) throw std::invalid_argument("remote configuration timeout must be positive");
}

void HttpConfigBackend::Fetch(Deliver deliver) {
    worker_.Post([this, deliver = std::move(deliver)]() mutable {
        FetchedDocument document = Get(origin_, path_, settings_.timeoutSeconds);
        // The posted task owns the callback and the document and does not use this backend, so it
        // can run after the backend is destroyed.
        runtime_.PostToMainThread(
            [deliver = std::move(deliver), document = std::move(document)]() mutable { deliver(std::move(document)); });
    });
}

} // namespace platform
