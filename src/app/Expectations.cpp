/*
 * Tests expectations against the JSON reports of a run and turns those that fail into messages.
 * For each one a report is chosen by label, a dotted path is followed into it, and the value found
 * there is compared with the conditions the expectation sets. A missing report or path is a
 * failure like any other, so a mistyped path does not pass unnoticed.
 */
#include "app/Expectations.h"

#include <fmt/format.h>

#include <cmath>
#include <optional>
#include <string_view>

namespace {

// An empty label picks the last report, a given one the first that carries it: with labels a, b,
// a, asking for a yields the first. The pointer leads into `reports`, which must outlive it.
const ReportJson* FindReport(const ReportJson& reports, const std::string& label) {
    if (reports.empty()) return nullptr;
    if (label.empty()) return &reports.back();
    for (const ReportJson& report : reports)
        if (report.value("label", "") == label) return &report;
    return nullptr;
}

// "chain.positions.0.2": object keys and list indices separated by dots.
const ReportJson* FindValue(const ReportJson& report, const std::string& path) {
    const ReportJson* at = &report;
    std::string_view rest = path;
    while (at) {
        // The last part has no dot after it: find gives npos and substr takes all that is left.
        // "chain.positions.0.2" ends at the third coordinate of the first piece.
        const std::size_t dot = rest.find('.');
        const std::string part(rest.substr(0, dot));
        if (at->is_object()) {
            auto it = at->find(part);
            at = it == at->end() ? nullptr : &*it;
        } else if (at->is_array() && !part.empty() && part.find_first_not_of("0123456789") == std::string::npos) {
            // Only digits reach stoul, so a part such as -1 ends as no value instead of an
            // exception.
            const std::size_t index = std::stoul(part);
            at = index < at->size() ? &(*at)[index] : nullptr;
        } else {
            at = nullptr;
        }
        if (dot == std::string_view::npos) break;
        rest = rest.substr(dot + 1);
    }
    // A JSON null in the report comes back as a pointer to that null; nullptr means the path leads
    // nowhere.
    return at;
}

bool Matches(const ReportJson& actual, const platform::Json& expected, double tolerance) {
    // Integers and floats both compare as doubles, and the tolerance is inclusive: 10 against 10.5
    // holds at 0.5 and fails at 0.4.
    if (actual.is_number() && expected.is_number())
        return std::fabs(actual.get<double>() - expected.get<double>()) <= tolerance;
    if (actual.is_array() && expected.is_array()) {
        if (actual.size() != expected.size()) return false;
        for (std::size_t i = 0; i < actual.size(); ++i)
            if (!Matches(actual[i], expected[i], tolerance)) return false;
        return true;
    }
    // An object matches on the expected keys alone and its further keys are ignored, unlike
    // arrays, whose lengths must agree.
    if (actual.is_object() && expected.is_object()) {
        for (const auto& [key, value] : expected.items())
            if (!actual.contains(key) || !Matches(actual.at(key), value, tolerance)) return false;
        return true;
    }
    // What is left (strings, booleans, null, mixed kinds) compares as dumped text. Strings keep
    // their quotes there, so the number 1 does not match the string "1".
    return ReportText(actual) == ReportText(expected);
}

// A string contains a substring, an array an element that Matches. Other pairings contain nothing,
// so on a number `contains` fails and `excludes` holds.
bool Contains(const ReportJson& actual, const platform::Json& part, double tolerance) {
    if (actual.is_string() && part.is_string())
        return actual.get<std::string>().find(part.get<std::string>()) != std::string::npos;
    if (!actual.is_array()) return false;
    for (const ReportJson& element : actual)
        if (Matches(element, part, tolerance)) return true;
    return false;
}

// Reports the first condition that fails. With no condition set, the expectation holds as soon as
// its path exists.
std::optional<std::string> Check(const Expectation& expectation, const ReportJson& reports) {
    const ReportJson* report = FindReport(reports, expectation.report);
    if (!report) return "there is no such report";
    const ReportJson* value = FindValue(*report, expectation.path);
    if (!value) return "the report has nothing at this path";
    if (expectation.equals && !Matches(*value, *expectation.equals, expectation.tolerance))
        return fmt::format("expected {}, got {}", ReportText(*expectation.equals), ReportText(*value));
    if (expectation.contains && !Contains(*value, *expectation.contains, expectation.tolerance))
        return fmt::format("expected something containing {}, got {}", ReportText(*expectation.contains),
                           ReportText(*value));
    if (expectation.excludes && Contains(*value, *expectation.excludes, expectation.tolerance))
        return fmt::format("expected nothing containing {}, got {}", ReportText(*expectation.excludes),
                           ReportText(*value));
    // Must stay ahead of the two bounds, because get<double> throws on a string or null. The
    // bounds are inclusive and ignore the tolerance.
    if ((expectation.atLeast || expectation.atMost) && !value->is_number())
        return fmt::format("expected a number, got {}", ReportText(*value));
    if (expectation.atLeast && value->get<double>() < *expectation.atLeast)
        return fmt::format("expected at least {}, got {}", *expectation.atLeast, ReportText(*value));
    if (expectation.atMost && value->get<double>() > *expectation.atMost)
        return fmt::format("expected at most {}, got {}", *expectation.atMost, ReportText(*value));
    return std::nullopt;
}

} // namespace

std::vector<std::string> CheckExpectations(const std::vector<Expectation>& expectations, const ReportJson& reports) {
    std::vector<std::string> failures;
    for (const Expectation& expectation : expectations)
        if (auto failure = Check(expectation, reports)) failures.push_back(expectation.Describe() + ": " + *failure);
    return failures;
}
