#pragma once
// The remote configuration service of every build: fetches a flat JSON document from a source (an in-memory
// document, a file, or an HTTP server), keeps what it fetched until activated, and throttles like a real
// server: more than `throttleLimit` server fetches within `throttleWindowSeconds` fail as throttled. Local
// sources answer after `latency` seconds of game time. A throttled or failed fetch changes no value.
// Without a source every fetch fails, so the game keeps its stored values.

#include "platform/RuntimeSystem.h"
#include "platform/services/ads/DeliveryQueue.h"
#include "platform/services/remote/HttpConfigBackend.h"
#include "platform/services/remote/RemoteConfig.h"
#include "platform/services/remote/RemoteConfigBackend.h"

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

namespace platform {

class Runtime;

// Outcomes a test or scenario can force on a fetch.
enum class FetchFailure {
    Error,     // the server answered with an error
    Throttled, // the server refused: too many fetches; fetching is allowed again a throttle window later
    Timeout,   // no answer in time
    Cancel,    // the task was cancelled
};

class RemoteConfigClient : public RuntimeSystem, public RemoteConfig {
public:
    RemoteConfigClient();
    ~RemoteConfigClient() override;

    // RemoteConfig
    void FetchAsync(double cacheExpirationSeconds, FetchDone done) override;
    void ActivateAsync(ActivateDone done) override;
    ConfigValue GetValue(std::string_view key) const override;
    void SetDefaults(std::map<std::string, nlohmann::json> defaults) override { defaults_ = std::move(defaults); }
    std::vector<std::string> Keys() const override;
    ConfigInfo Info() const override { return info_; }

    void RunServices() override;

    // Sources. A fetch under way keeps its source; it still completes.
    void UseDocument(nlohmann::json document);
    void UseFile(std::filesystem::path path);
    void UseHttp(HttpConfigSettings settings); // throws std::invalid_argument for a URL it cannot fetch
    // "http://..." fetches over HTTP, anything else names a file.
    void UseSource(const std::string& source);
    void ClearSource();
    bool HasSource() const { return backend_ != nullptr; }
    std::string DescribeSource() const { return backend_ ? backend_->Describe() : "no source"; }
    // Blocks until the HTTP fetches under way have handed their answers to the main thread; for tests.
    void WaitForNetwork();

    // Set-up of the simulated server.
    double latency = 0.3;
    double timeoutSeconds = 10.0; // a local source slower than this times out; HTTP uses it for its timeouts
    int throttleLimit = 5;
    double throttleWindowSeconds = 60.0;
    std::optional<FetchFailure> failEveryFetch;
    void ScriptNextFetch(FetchFailure failure) { scripted_.push_back(failure); }

    // The game time of `gameSeconds` as a wall-clock time.
    ConfigTime ToConfigTime(double gameSeconds) const;
    // Pins the wall clock at the current game time, so the times it reports repeat run to run.
    void SetWallClock(ConfigTime now);

    // What reports show: fetch calls so far, whether any fetched values were activated, the active values.
    std::uint64_t FetchCalls() const { return lastCall_; }
    bool HasActivated() const { return activatedCall_ > 0; }
    const nlohmann::json& ActiveValues() const { return active_; }

private:
    struct Outcome {
        LastFetchStatus status;
        FetchTaskResult task;
    };
    std::optional<Outcome> Refusal(double cacheExpirationSeconds);
    void AskServer(std::uint64_t call, double start, FetchDone done);
    void Finish(std::uint64_t call, Outcome outcome, FetchDone done);
    void Receive(std::uint64_t call, FetchedDocument document, FetchDone done);
    void SetBackend(std::unique_ptr<RemoteConfigBackend> backend);

    Runtime& runtime_;
    std::thread::id mainThread_;
    ConfigTime wallAtStart_;
    double gameAtStart_;

    std::unique_ptr<RemoteConfigBackend> backend_;
    std::vector<std::unique_ptr<RemoteConfigBackend>> retired_; // replaced while they may still be answering
    std::deque<FetchFailure> scripted_;
    std::deque<double> serverFetchTimes_; // within the throttle window

    std::uint64_t lastCall_ = 0;
    std::uint64_t fetchedCall_ = 0, activatedCall_ = 0;
    double fetchedAt_ = 0;
    nlohmann::json fetched_ = nlohmann::json::object();
    nlohmann::json active_ = nlohmann::json::object();
    std::map<std::string, nlohmann::json> defaults_;
    ConfigInfo info_;
    DeliveryQueue queue_;
};

// The running runtime's remote configuration client, for set-up; throws std::logic_error when none is installed.
RemoteConfigClient& RemoteConfigControl();

} // namespace platform
