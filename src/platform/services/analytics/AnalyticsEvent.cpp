/*
 * Turns events into the two forms their readers use: ordered JSON and one line of text. Both walk
 * the parameter list in the order given, and Find searches that same list from the front.
 */
#include "platform/services/analytics/AnalyticsEvent.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace platform {

const AnalyticsValue* AnalyticsEvent::Find(std::string_view parameter) const {
    for (const AnalyticsParameter& p : parameters)
        if (p.name == parameter) return &p.value;
    return nullptr;
}

nlohmann::ordered_json ToJson(const AnalyticsEvent& event) {
    nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
    // A repeated name keeps its first position in the JSON but takes the last value, while Find
    // returns the first.
    for (const AnalyticsParameter& p : event.parameters)
        std::visit([&](const auto& value) { parameters[p.name] = value; }, p.value);
    return {{"service", event.service},
            {"kind", event.kind},
            {"name", event.name},
            {"parameters", std::move(parameters)},
            {"time", event.time}};
}

std::string Describe(const AnalyticsValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* whole = std::get_if<std::int64_t>(&value)) return std::to_string(*whole);
    // Whole numbers and texts have returned by now; fmt keeps 0.5 as "0.5", where std::to_string
    // would give "0.500000".
    return fmt::format("{}", std::get<double>(value));
}

std::string Describe(const AnalyticsEvent& event) {
    std::string text = event.service + " " + event.kind + " " + event.name;
    for (const AnalyticsParameter& p : event.parameters)
        text += " " + p.name + "=" + Describe(p.value);
    return text;
}

} // namespace platform
