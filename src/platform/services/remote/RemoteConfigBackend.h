#pragma once
// Where fetched configuration comes from: a document kept in memory (the simulated server), a JSON file, or
// an HTTP server (HttpConfigBackend.h). Each answers with a flat JSON object of key -> value.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>

namespace platform {

struct FetchedDocument {
    bool ok = false;
    nlohmann::json values; // when ok: whatever the source sent; the service checks it is an object
    std::string error;     // when not ok
};

class RemoteConfigBackend {
public:
    using Deliver = std::function<void(FetchedDocument)>;
    virtual ~RemoteConfigBackend() = default;
    // Calls `deliver` once, on the main thread, inside this call or during a later frame.
    virtual void Fetch(Deliver deliver) = 0;
    virtual std::string Describe() const = 0;
    // A local source answers at once; the client adds the simulated latency and timeout to it.
    virtual bool AnswersLocally() const { return true; }
    // Blocks until fetches under way have handed over their answers; for tests.
    virtual void WaitIdle() {}
};

// The server's values, set by tests and scenarios.
class DocumentConfigBackend : public RemoteConfigBackend {
public:
    explicit DocumentConfigBackend(nlohmann::json values) : document(std::move(values)) {}
    void Fetch(Deliver deliver) override { deliver({true, document, {}}); }
    std::string Describe() const override { return "an in-memory document"; }

    nlohmann::json document;
};

// Read again at every fetch, so that editing the file changes what the next fetch brings.
class FileConfigBackend : public RemoteConfigBackend {
public:
    explicit FileConfigBackend(std::filesystem::path path) : path_(std::move(path)) {}
    void Fetch(Deliver deliver) override;
    std::string Describe() const override { return "the file " + path_.string(); }

private:
    std::filesystem::path path_;
};

// A JSON text as a fetched document, or the reason it is not one.
FetchedDocument ParseConfigDocument(const std::string& text, const std::string& origin);

} // namespace platform
