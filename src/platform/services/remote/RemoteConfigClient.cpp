/*
 * Fetches a JSON document, holds it apart from the values in use, and swaps it in on activation.
 * FetchAsync numbers the call and asks Refusal whether to answer without the source; otherwise
 * AskServer calls the backend, and the answer goes through Receive to Finish, which updates the
 * status and calls back. Outcomes wait in queue_ until RunServices runs those that are due, so
 * they follow game time. The numbers in lastCall_, fetchedCall_ and activatedCall_ tell which
 * answer is newest and whether it has been activated. Lookups prefer activated values over
 * defaults.
 */
#include "platform/services/remote/RemoteConfigClient.h"

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Time.h"

#include <algorithm>
#include <ctime>
#include <fmt/format.h>
#include <stdexcept>

namespace platform {
namespace {

constexpr const char* kContext = "Exception in a remote configuration completion";

FetchTaskResult Faulted(std::string error) {
    return {FetchTaskStatus::Faulted, std::move(error)};
}

} // namespace

const char* LastFetchStatusName(LastFetchStatus status) {
    switch (status) {
    case LastFetchStatus::Success:
        return "success";
    case LastFetchStatus::FailureThrottled:
        return "failure throttled";
    case LastFetchStatus::FailureError:
        return "failure error";
    case LastFetchStatus::FailureOther:
        return "failure other";
    case LastFetchStatus::Pending:
        return "pending";
    }
    return "pending";
}

std::string FormatConfigTime(ConfigTime time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

std::vector<std::string> RemoteConfig::KeysByPrefix(std::string_view prefix) const {
    std::vector<std::string> keys = Keys();
    std::erase_if(keys, [prefix](const std::string& key) { return !key.starts_with(prefix); });
    return keys;
}

RemoteConfig& RemoteConfigService() {
    return RemoteConfigControl();
}

RemoteConfigClient& RemoteConfigControl() {
    auto* client = Runtime::Current().FindSystem<RemoteConfigClient>();
    if (!client) throw std::logic_error("no remote configuration is installed in this runtime");
    return *client;
}

// Must be built on the thread that is to count as the main one, with a current runtime: both are
// recorded here and FetchAsync relies on them.
RemoteConfigClient::RemoteConfigClient()
    : runtime_(Runtime::Current()), mainThread_(std::this_thread::get_id()),
      wallAtStart_(std::chrono::system_clock::now()), gameAtStart_(Time::NowPrecise()) {}

RemoteConfigClient::~RemoteConfigClient() = default;

// Adds the game time passed since the recorded pair of clocks: with gameAtStart_ 10, game second
// 12.5 becomes wallAtStart_ plus 2.5 seconds.
ConfigTime RemoteConfigClient::ToConfigTime(double gameSeconds) const {
    const std::chrono::duration<double> since(gameSeconds - gameAtStart_);
    return wallAtStart_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(since);
}

void RemoteConfigClient::SetWallClock(ConfigTime now) {
    wallAtStart_ = now;
    gameAtStart_ = Time::NowPrecise();
}

void RemoteConfigClient::FetchAsync(double cacheExpirationSeconds, FetchDone done) {
    // A call from another thread is posted over and starts again there, so the call number and
    // status change on the main thread.
    if (std::this_thread::get_id() != mainThread_) {
        runtime_.PostToMainThread([this, cacheExpirationSeconds, done = std::move(done)]() mutable {
            FetchAsync(cacheExpirationSeconds, std::move(done));
        });
        return;
    }
    const std::uint64_t call = ++lastCall_;
    info_.lastFetchStatus = LastFetchStatus::Pending;
    const double now = Time::NowPrecise();
    if (std::optional<Outcome> refusal = Refusal(cacheExpirationSeconds)) {
        // A fresh cache is due at once, while a refusal takes as long as a local answer would,
        // capped at the timeout: with latency 0.3 and timeout 10 it comes 0.3 seconds later.
        const double due = refusal->status == LastFetchStatus::Success ? now : now + std::min(latency, timeoutSeconds);
        queue_.Schedule(due, [this, call, outcome = *refusal, done = std::move(done)] { Finish(call, outcome, done); });
        return;
    }
    AskServer(call, now, std::move(done));
}

// Why this fetch does not reach the server, if it does not: a fresh cache, a forced failure, no source,
// throttling, or a source slower than the timeout.
std::optional<RemoteConfigClient::Outcome> RemoteConfigClient::Refusal(double cacheExpirationSeconds) {
    const double now = Time::NowPrecise();
    // fetchedAt_ starts at 0, so its age means nothing until fetchedCall_ shows a successful
    // fetch. Returning here uses up neither a scripted failure nor a place in the throttle window.
    if (fetchedCall_ > 0 && now - fetchedAt_ < cacheExpirationSeconds) return Outcome{LastFetchStatus::Success, {}};
    std::optional<FetchFailure> failure = failEveryFetch;
    // A scripted outcome overrides failEveryFetch for one call and is then spent.
    if (!scripted_.empty()) {
        failure = scripted_.front();
        scripted_.pop_front();
    }
    if (failure == FetchFailure::Cancel)
        return Outcome{LastFetchStatus::FailureOther, {FetchTaskStatus::Canceled, "fetch cancelled"}};
    if (failure == FetchFailure::Error)
        return Outcome{LastFetchStatus::FailureError, Faulted("the server answered with an error")};
    if (failure == FetchFailure::Timeout) return Outcome{LastFetchStatus::FailureError, Faulted("fetch timed out")};
    if (failure == FetchFailure::Throttled) {
        info_.throttledEndTime = ToConfigTime(now + throttleWindowSeconds);
        return Outcome{LastFetchStatus::FailureThrottled, Faulted("fetch throttled")};
    }
    if (!backend_) return Outcome{LastFetchStatus::FailureError, Faulted("no remote configuration source is set")};
    // Times are appended in order, so the oldest is in front. With limit 5 and window 60, fetches
    // at 0, 10, 20, 30 and 40 make a call at 50 fail with an end time of 60; at 60 the first drops
    // out and the call goes through.
    while (!serverFetchTimes_.empty() && serverFetchTimes_.front() + throttleWindowSeconds <= now)
        serverFetchTimes_.pop_front();
    if (static_cast<int>(serverFetchTimes_.size()) >= throttleLimit) {
        info_.throttledEndTime = ToConfigTime(serverFetchTimes_.front() + throttleWindowSeconds);
        return Outcome{LastFetchStatus::FailureThrottled, Faulted("fetch throttled")};
    }
    if (backend_->AnswersLocally() && latency >= timeoutSeconds)
        return Outcome{LastFetchStatus::FailureError, Faulted("fetch timed out")};
    return std::nullopt;
}

void RemoteConfigClient::AskServer(std::uint64_t call, double start, FetchDone done) {
    serverFetchTimes_.push_back(start);
    backend_->Fetch([this, call, start, done = std::move(done)](FetchedDocument document) mutable {
        // A local answer waits until start + latency; one that arrives later than that is due
        // immediately.
        const double due = std::max(Time::NowPrecise(), start + latency);
        queue_.Schedule(due, [this, call, document = std::move(document), done = std::move(done)]() mutable {
            Receive(call, std::move(document), done);
        });
    });
}

void RemoteConfigClient::Receive(std::uint64_t call, FetchedDocument document, FetchDone done) {
    // Turning a non-object into a failure here keeps fetched_, and so active_, an object, which
    // lookups by key rely on.
    if (document.ok && !document.values.is_object()) document = {false, {}, "the configuration is not a JSON object"};
    if (!document.ok) {
        // The game only hears that the fetch failed; the maintainer needs to know why.
        Log::Warning("The remote settings could not be read: {}", document.error);
        return Finish(call, {LastFetchStatus::FailureError, Faulted(document.error)}, done);
    }
    // Answers can arrive out of order: if call 2 came first, call 1 still reports success but its
    // older document is dropped.
    if (call > fetchedCall_) {
        fetched_ = std::move(document.values);
        fetchedCall_ = call;
        fetchedAt_ = Time::NowPrecise();
        info_.fetchTime = ToConfigTime(fetchedAt_);
    }
    Finish(call, {LastFetchStatus::Success, {}}, done);
}

void RemoteConfigClient::Finish(std::uint64_t call, Outcome outcome, FetchDone done) {
    // Only the latest call speaks for the status: an earlier one ending leaves it pending.
    if (call == lastCall_) info_.lastFetchStatus = outcome.status;
    // Runs last, so a callback that reads Info() or starts another fetch finds the state settled.
    if (done) done(outcome.task);
}

void RemoteConfigClient::ActivateAsync(ActivateDone done) {
    queue_.Schedule(Time::NowPrecise(), [this, done = std::move(done)] {
        // Compared when the queue runs this, not at the call, so a fetch completed in between is
        // included. Activating again without a new fetch reports false; a newly fetched but
        // identical document reports true.
        const bool changed = fetchedCall_ > activatedCall_;
        if (changed) {
            active_ = fetched_;
            activatedCall_ = fetchedCall_;
        }
        if (done) done(changed);
    });
}

ConfigValue RemoteConfigClient::GetValue(std::string_view key) const {
    if (auto it = active_.find(key); it != active_.end()) return {*it, ConfigValueSource::Remote};
    if (auto it = defaults_.find(std::string(key)); it != defaults_.end())
        return {it->second, ConfigValueSource::Default};
    return {};
}

std::vector<std::string> RemoteConfigClient::Keys() const {
    std::vector<std::string> keys;
    for (const auto& [key, value] : active_.items())
        keys.push_back(key);
    for (const auto& [key, value] : defaults_)
        if (!active_.contains(key)) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

void RemoteConfigClient::RunServices() {
    queue_.RunDue(Time::NowPrecise(), kContext);
}

void RemoteConfigClient::SetBackend(std::unique_ptr<RemoteConfigBackend> backend) {
    // A fetch in progress may still answer through the old backend, so it is kept until the client
    // is destroyed.
    if (backend_) retired_.push_back(std::move(backend_));
    backend_ = std::move(backend);
}

void RemoteConfigClient::UseDocument(nlohmann::json document) {
    SetBackend(std::make_unique<DocumentConfigBackend>(std::move(document)));
}

void RemoteConfigClient::UseFile(std::filesystem::path path) {
    SetBackend(std::make_unique<FileConfigBackend>(std::move(path)));
}

void RemoteConfigClient::UseHttp(HttpConfigSettings settings) {
    // If the constructor throws for its URL, SetBackend is not reached and the previous source
    // stays.
    SetBackend(std::make_unique<HttpConfigBackend>(runtime_, std::move(settings)));
}

void RemoteConfigClient::UseSource(const std::string& source) {
    if (source.starts_with("http://") || source.starts_with("https://")) return UseHttp({source, timeoutSeconds});
    UseFile(source);
}

void RemoteConfigClient::ClearSource() {
    SetBackend(nullptr);
}

// Retired backends may have fetches in progress too. The callbacks still need RunServices
// afterwards.
void RemoteConfigClient::WaitForNetwork() {
    if (backend_) backend_->WaitIdle();
    for (auto& backend : retired_)
        backend->WaitIdle();
}

} // namespace platform
