#include "app/Scenario.h"
#include "app/Expectations.h"
#include "platform/MemoryStore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using platform::Json;

namespace {

std::string ParseError(const Json& scenario) {
    try {
        ParseScenario(scenario);
    } catch (const ScenarioError& e) {
        return e.what();
    }
    return "";
}

TEST(ScenarioParse, MalformedStepIsNamedByNumber) {
    struct Case {
        Json step;
        std::string fragment;
    };
    const Case cases[] = {
        {{{"steer", "left"}}, "\"steer\" must be a number"},
        {{{"stear", 1}}, "unknown step"},
        {{{"wait", -1}}, "\"wait\" must be 0 or more"},
        {{{"wait", 1e308}}, "\"wait\" must be at most 3600 seconds"},
        {{{"until", "won"}, {"timeout", 1000000}}, "\"timeout\" must be at most 3600 seconds"},
        {{{"until", "done"}}, "\"until\" must be one of running, won, failed, winScreen, menu"},
        {{{"ad", "reward"}, {"wait", 1}}, "names two steps"},
        {{{"call", "StartMovement"}}, "Component.Operation"},
        {{{"click", "Canvas/Store"}, {"path", "x"}}, "unknown field \"path\""},
        {Json::array({1}), "must be an object"},
    };
    for (const Case& c : cases) {
        const Json scenario = {{"steps", Json::array({{{"wait", 1}}, {{"report", "a"}}, c.step})}};
        const std::string message = ParseError(scenario);
        EXPECT_NE(message.find("step 3"), std::string::npos) << message;
        EXPECT_NE(message.find(c.fragment), std::string::npos) << message;
    }
}

TEST(ScenarioParse, AHostileFileIsRefusedWithItsName) {
    const std::string path = ::testing::TempDir() + "frimblo_deep_scenario.json";
    std::ofstream(path) << R"({"steps": [{"store": )" << std::string(60000, '[') << std::string(60000, ']') << "}]}";
    try {
        LoadScenario(path);
        ADD_FAILURE() << "a scenario nested 60,000 deep was accepted";
    } catch (const ScenarioError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("nested deeper than"), std::string::npos) << e.what();
    }
    std::remove(path.c_str());
}

TEST(ScenarioReport, InvalidUtf8InAStoredTextPrintsAsAReplacementCharacter) {
    const ReportJson report = {{"store", {{"Note_title", std::string("caf\xC3") + "\xFF!"}}}};
    const std::string text = ReportText(report);
    EXPECT_NE(text.find("caf\xEF\xBF\xBD"), std::string::npos) << text;
    EXPECT_NO_THROW([[maybe_unused]] const platform::Json parsed = platform::Json::parse(text));
}

TEST(ScenarioParse, AnExpectationWithoutAPathIsNamedByNumber) {
    const Json scenario = {{"expect", Json::array({{{"path", "level"}, {"equals", 1}}, {{"equals", 2}}})}};
    const std::string message = ParseError(scenario);
    EXPECT_NE(message.find("expect 2"), std::string::npos) << message;
    EXPECT_NE(message.find("\"path\" is missing"), std::string::npos) << message;
}

TEST(ScenarioParse, ReadsEveryStepAndOption) {
    const Json json = Json::parse(R"({
        "seed": 7, "start": "game",
        "options": {"network": "offline", "memoryMb": 512, "ads": {"rewarded": "ready"},
                    "levels": [{"length": 120, "items": [{"type": "donut", "x": 2, "z": 30}]}]},
        "steps": [{"steer": -2.5}, {"until": "won", "timeout": 40}, {"ad": "close", "format": "interstitial"},
                  {"call": "GameManager.UpdateCoins", "args": [5]}, {"back": true}, {"report": "after"}],
        "expect": [{"report": "after", "path": "chain.pieces", "atLeast": 2}]
    })");
    const Scenario scenario = ParseScenario(json);
    EXPECT_EQ(scenario.seed, 7u);
    EXPECT_EQ(scenario.start, ScenarioStart::Game);
    EXPECT_EQ(scenario.options.network, platform::NetworkOverride::Offline);
    ASSERT_TRUE(scenario.options.levels);
    EXPECT_EQ(scenario.options.levels->at(0).items.size(), 1u);
    ASSERT_EQ(scenario.steps.size(), 6u);
    EXPECT_FLOAT_EQ(scenario.steps[0].x, -2.5f);
    EXPECT_EQ(scenario.steps[1].until, UntilCondition::Won);
    EXPECT_DOUBLE_EQ(scenario.steps[1].seconds, 40.0);
    EXPECT_EQ(scenario.steps[2].adFormat, platform::AdFormat::Interstitial);
    EXPECT_EQ(scenario.steps[3].args, Json::array({5}));
    EXPECT_EQ(scenario.expect.at(0).atLeast, 2.0);
}

TEST(ScenarioParse, BadLevelLayoutNamesItsPlace) {
    const Json scenario = {{"options", {{"levels", Json::array({{{"length", "long"}}})}}}};
    EXPECT_NE(ParseError(scenario).find("options.levels[0]"), std::string::npos) << ParseError(scenario);
}

TEST(ScenarioStore, SeedsIntegersFloatsAndTexts) {
    platform::MemoryStore store;
    SeedStore(store, Json::parse(R"({"Level": 5, "Volume": 0.5, "Name": "Ann", "Whole": 2.0})"));
    std::map<std::string, platform::StoredType> types;
    store.ForEach([&](const platform::KeyValueStore::Entry& entry) { types[entry.key] = entry.type; });
    EXPECT_EQ(types["Level"], platform::StoredType::Int);
    EXPECT_EQ(store.GetInt("Level", 0), 5);
    EXPECT_EQ(types["Volume"], platform::StoredType::Float);
    EXPECT_FLOAT_EQ(store.GetFloat("Volume", 0.0f), 0.5f);
    EXPECT_EQ(types["Name"], platform::StoredType::Text);
    EXPECT_EQ(store.GetString("Name", ""), "Ann");
    // Written with a fraction part, it is a float even when whole.
    EXPECT_EQ(types["Whole"], platform::StoredType::Float);
}

TEST(ScenarioStore, RefusesValuesItCannotStoreAndWritesNothing) {
    for (const char* values : {R"({"A": 1, "B": true})", R"({"A": 1, "B": [1]})", R"({"A": 1, "B": 3000000000})"}) {
        platform::MemoryStore store;
        try {
            SeedStore(store, Json::parse(values));
            ADD_FAILURE() << values << " was accepted";
        } catch (const ScenarioError& e) {
            EXPECT_NE(std::string(e.what()).find("\"B\""), std::string::npos) << e.what();
        }
        EXPECT_FALSE(store.HasKey("A")) << values;
    }
}

TEST(ScenarioExpect, ChecksPathsNumbersAndLists) {
    const ReportJson reports = ReportJson::parse(R"([
        {"label": "start", "chain": {"pieces": 1}},
        {"label": "end", "chain": {"pieces": 4}, "level": {"background": [1, 0.8235294, 1, 1]}}
    ])");
    const Json expect = Json::parse(R"([
        {"report": "start", "path": "chain.pieces", "equals": 1},
        {"path": "chain.pieces", "atLeast": 3, "atMost": 4},
        {"path": "level.background", "equals": [1, 0.8235, 1, 1]},
        {"path": "level.background.1", "atLeast": 0.82},
        {"report": "start", "path": "chain.pieces", "atLeast": 2},
        {"path": "chain.missing", "equals": 0},
        {"report": "nowhere", "path": "chain.pieces", "equals": 0}
    ])");
    const Scenario scenario = ParseScenario({{"expect", expect}});
    const std::vector<std::string> failures = CheckExpectations(scenario.expect, reports);
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_NE(failures[0].find("expect 5"), std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find("at least 2"), std::string::npos) << failures[0];
    EXPECT_NE(failures[1].find("nothing at this path"), std::string::npos) << failures[1];
    EXPECT_NE(failures[2].find("no such report"), std::string::npos) << failures[2];
}

} // namespace
