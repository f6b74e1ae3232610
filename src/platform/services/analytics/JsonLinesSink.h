#pragma once
// Appends each event to a file as one JSON object on its own line, flushed at once, so that a crash loses at
// most the line being written. A file that cannot be opened is reported once and the events are dropped.

#include "platform/services/analytics/AnalyticsSink.h"

#include <filesystem>
#include <fstream>

namespace platform {

class JsonLinesSink : public AnalyticsSink {
public:
    explicit JsonLinesSink(std::filesystem::path path);

    void Record(const AnalyticsEvent& event) override;

    const std::filesystem::path& Path() const { return path_; }
    bool IsOpen() const { return file_.is_open(); }

private:
    std::filesystem::path path_;
    std::ofstream file_;
};

} // namespace platform
