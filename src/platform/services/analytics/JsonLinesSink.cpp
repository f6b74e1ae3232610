#include "platform/services/analytics/JsonLinesSink.h"

#include "platform/Log.h"

#include <nlohmann/json.hpp>
#include <system_error>

namespace platform {

JsonLinesSink::JsonLinesSink(std::filesystem::path path) : path_(std::move(path)) {
    std::error_code error;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), error);
    file_.open(path_, std::ios::app | std::ios::binary);
    if (!file_) Log::Error("Cannot open the analytics file {}; its events are dropped", path_.string());
}

void JsonLinesSink::Record(const AnalyticsEvent& event) {
    if (!file_.is_open()) return;
    // Texts from ad networks may carry bytes that are not UTF-8; replace them rather than lose the line.
    file_ << ToJson(event).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    file_.flush();
}

} // namespace platform
