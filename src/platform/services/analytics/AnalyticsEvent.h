#pragma once
// One analytics event as the sinks keep it: which service heard it, what kind of event it is, its name and its
// parameters in the order they were given.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace platform {

using AnalyticsValue = std::variant<std::int64_t, double, std::string>;

struct AnalyticsParameter {
    std::string name;
    AnalyticsValue value;
    bool operator==(const AnalyticsParameter&) const = default;
};

namespace AnalyticsKind {
inline constexpr const char* Event = "event";             // analytics: a named event with parameters
inline constexpr const char* Design = "design";           // gameplay: "a: b: c", optional "value"
inline constexpr const char* Progression = "progression"; // gameplay: name start/complete/fail
inline constexpr const char* Ad = "ad";                   // gameplay: name is the action
inline constexpr const char* AdRevenue = "ad_revenue";    // gameplay: a revenue report of the ad SDK
} // namespace AnalyticsKind

struct AnalyticsEvent {
    std::string service; // "analytics" or "gameplay"
    std::string kind;    // an AnalyticsKind
    std::string name;
    std::vector<AnalyticsParameter> parameters;
    double time = 0; // game seconds

    // The parameter's value, or null when the event has none by that name.
    const AnalyticsValue* Find(std::string_view parameter) const;
};

// {"service", "kind", "name", "parameters": {in order}, "time"}
nlohmann::ordered_json ToJson(const AnalyticsEvent& event);
// "analytics event Level_Start Level=3", for reports and test expectations.
std::string Describe(const AnalyticsEvent& event);
std::string Describe(const AnalyticsValue& value);

} // namespace platform
