// docs/scenarios.md stays in step with the code: every scenario example in it runs and meets its own
// expectations, every option and step has an example, and its report excerpts show exactly the fields a
// report has.

#include "app/Expectations.h"
#include "app/ScenarioRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using platform::Json;

namespace {

struct Example {
    // Counts from 1 and points at the opening fence, so a failure message leads to the right place
    // on the page.
    int line = 0;
    bool report = false; // a report excerpt; otherwise a scenario
    std::string text;
};

// Collects the fenced blocks in page order. Only fences that read exactly as the two accepted
// headers open an example; other blocks are passed over, and a block still open at the end of the
// page is dropped.
std::vector<Example> Examples() {
    std::ifstream page(std::filesystem::path(FRIMBLO_ASSETS_DIR).parent_path() / "docs" / "scenarios.md");
    EXPECT_TRUE(page) << "docs/scenarios.md cannot be read";
    std::vector<Example> examples;
    std::string line;
    std::optional<Example> open;
    for (int number = 1; std::getline(page, line); ++number) {
        // The test for a closing fence comes first: while a block is open, any line that starts
        // with a fence ends it, even one that would otherwise open a new block.
        if (open && line.starts_with("```")) {
            examples.push_back(*open);
            open.reset();
        } else if (open) {
            // getline strips the line break, so it is put back to keep the text as it stands on
            // the page.
            open->text += line + "\n";
        } else if (line == "```json" || line == "```json report") {
            open = Example{number, line == "```json report", {}};
        }
    }
    return examples;
}

// Returns the reports of the run as a list, which is why one caller takes the last entry and the
// other hands the whole list to the expectations.
ReportJson RunHeadless(const Scenario& scenario) {
    LaunchSettings launch = ScenarioLaunch(scenario, {}, {});
    launch.diskStore = false;
    launch.logFile = std::filesystem::temp_directory_path() / "frimblo-docs-test.log";
    return RunScenario(scenario, launch);
}

// Keys named by the data rather than by the report: stored keys, screens, object paths, remote keys.
const std::set<std::string> kOpenEnded = {"store.", "screens.", "labels.texts.", "labels.buttons.", "remote.active."};

// Every key of `shown` is in `real` at the same place; lists compare their first entries.
void ExpectShownFieldsExist(const ReportJson& shown, const ReportJson& real, const std::string& path, int line) {
    // Paths carry a trailing dot, as built below, so the set's entries need one too. The caller
    // has already checked that the key itself exists; only what lies under it is left out.
    if (kOpenEnded.contains(path)) return;
    if (shown.is_object()) {
        if (!real.is_object()) {
            ADD_FAILURE() << "line " << line << ": " << path << " is not an object in a report";
            return;
        }
        for (const auto& [key, value] : shown.items()) {
            if (!real.contains(key))
                ADD_FAILURE() << "line " << line << ": a report has no " << path << key;
            else
                ExpectShownFieldsExist(value, real.at(key), path + key + ".", line);
        }
    } else if (shown.is_array() && !shown.empty() && real.is_array() && !real.empty()) {
        // An empty list on either side ends the comparison, as there is no entry to compare. Plain
        // values are not compared either, so an excerpt may show other numbers than the run gives.
        ExpectShownFieldsExist(shown.front(), real.front(), path + "0.", line);
    }
}

// Every field of `real` is in the union of the excerpts.
void ExpectRealFieldsShown(const ReportJson& real, const ReportJson& shown, const std::string& path) {
    if (kOpenEnded.contains(path)) return;
    if (real.is_object()) {
        for (const auto& [key, value] : real.items()) {
            // A real object that the page shows as a plain value counts as lacking all its fields.
            if (!shown.is_object() || !shown.contains(key))
                ADD_FAILURE() << "docs/scenarios.md shows no " << path << key;
            else
                ExpectRealFieldsShown(value, shown.at(key), path + key + ".");
        }
    } else if (real.is_array() && !real.empty() && shown.is_array() && !shown.empty()) {
        ExpectRealFieldsShown(real.front(), shown.front(), path + "0.");
    }
}

TEST(ScenarioDocs, EveryExampleRunsAndMeetsItsExpectations) {
    // Both sets gather over all the examples and are compared with the full lists after the loop.
    std::set<int> steps;
    std::set<std::string> options;
    for (const Example& example : Examples()) {
        if (example.report) continue;
        SCOPED_TRACE("docs/scenarios.md line " + std::to_string(example.line));
        const Json json = Json::parse(example.text);
        const Scenario scenario = ParseScenario(json);
        for (const ScenarioStep& step : scenario.steps)
            steps.insert(static_cast<int>(step.kind));
        const Json given = json.value("options", Json::object());
        for (const auto& [key, value] : given.items())
            options.insert(key);
        const std::vector<std::string> failures = CheckExpectations(scenario.expect, RunHeadless(scenario));
        for (const std::string& failure : failures)
            ADD_FAILURE() << failure;
    }
    // Counts on the kinds being numbered from 0 with Scene last: if Scene were 9, ten different
    // kinds would be needed. A kind added after Scene has to take its place here.
    EXPECT_EQ(steps.size(), static_cast<std::size_t>(ScenarioStep::Kind::Scene) + 1) << "a step has no example";
    // The set must match in both directions, so a new option needs its name here as well as an
    // example on the page.
    EXPECT_EQ(options, (std::set<std::string>{"network", "memoryMb", "appVersion", "ads", "levels", "bonusLevels",
                                              "remote", "services", "consent"}))
        << "an option has no example";
}

TEST(ScenarioDocs, ReportExcerptsShowEveryFieldOfAFreshStartAndNoOther) {
    const Scenario fresh = ParseScenario(Json::parse(R"({"steps": [{"until": "menu", "timeout": 10}]})"));
    const ReportJson real = RunHeadless(fresh).back();
    ReportJson shown = ReportJson::object();
    for (const Example& example : Examples()) {
        if (!example.report) continue;
        const ReportJson excerpt = ReportJson::parse(example.text);
        // Each excerpt is checked by itself, so the message can name its line.
        ExpectShownFieldsExist(excerpt, real, "", example.line);
        // Merges top-level keys only: when two excerpts show the same key, the later one replaces
        // the whole value. The fields of one section therefore have to stand together in the last
        // excerpt that shows it.
        for (const auto& [key, value] : excerpt.items())
            shown[key] = value;
    }
    ExpectRealFieldsShown(real, shown, "");
}

} // namespace
