#pragma once
// Fetches the configuration document with an HTTP GET on a worker thread; the answer is handed to the main
// thread. Only plain http: this build has no TLS. Destroying the backend waits for a fetch under way, which
// the timeout bounds.

#include "platform/services/remote/RemoteConfigBackend.h"
#include "platform/services/remote/WorkerQueue.h"

#include <string>

namespace platform {

class Runtime;

struct HttpConfigSettings {
    std::string url;            // "http://host[:port]/path"
    double timeoutSeconds = 10; // for connecting, and again for each read and write
};

class HttpConfigBackend : public RemoteConfigBackend {
public:
    // Throws std::invalid_argument for a URL it cannot fetch.
    HttpConfigBackend(Runtime& runtime, HttpConfigSettings settings);
    void Fetch(Deliver deliver) override;
    std::string Describe() const override { return settings_.url; }
    bool AnswersLocally() const override { return false; }
    void WaitIdle() override { worker_.WaitIdle(); }

private:
    Runtime& runtime_;
    HttpConfigSettings settings_;
    std::string origin_; // scheme, host and port
    std::string path_;
    WorkerQueue worker_; // last: its thread stops before the fields it reads go
};

} // namespace platform
