/*
 * Tests scenario files from text to verdict without playing a game. ParseScenario turns JSON into
 * steps, options and expectations, or throws a ScenarioError that names the faulty place;
 * SeedStore fills a store from JSON values; BuildReport and ReportText produce the report;
 * CheckExpectations compares reports with the parsed expectations and returns one message per
 * failure. Refusals are checked by fragments of their message, so the wording of those parts is
 * fixed by these tests.
 */
#include "app/Scenario.h"
#include "app/Expectations.h"
#include "app/GameReport.h"
#include "platform/MemoryStore.h"
#include "platform/Runtime.h"

#include <fmt/format.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

using platform::Json;

namespace {

// An accepted scenario gives an empty string, in which no fragment is found, so a missing refusal
// fails the caller's check. Exceptions of other types pass through and fail the test.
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
        {{{"app", "sleep"}}, "\"app\" must be one of background, foreground, quit"},
        {{{"scene", 4}}, "a scene name or a build index 0 to 3"},
        {{{"scene", "menu"}}, "\"scene\" must be one of start, splash, game, restart"},
    };
    for (const Case& c : cases) {
        // Two valid steps stand in front, so the faulty one must be reported as step 3: steps are
        // counted from 1, and the good ones are not blamed.
        const Json scenario = {{"steps", Json::array({{{"wait", 1}}, {{"report", "a"}}, c.step})}};
        const std::string message = ParseError(scenario);
        EXPECT_NE(message.find("step 3"), std::string::npos) << message;
        EXPECT_NE(message.find(c.fragment), std::string::npos) << message;
    }
}

TEST(ScenarioParse, AHostileFileIsRefusedWithItsName) {
    const std::string path = ::testing::TempDir() + "frimblo_deep_scenario.json";
    // The brackets balance, so the nesting is the reason for the refusal and not a syntax error.
    std::ofstream(path) << R"({"steps": [{"store": )" << std::string(60000, '[') << std::string(60000, ']') << "}]}";
    try {
        LoadScenario(path);
        // Does not leave the test, so the file is still removed below.
        ADD_FAILURE() << "a scenario nested 60,000 deep was accepted";
    } catch (const ScenarioError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("nested deeper than"), std::string::npos) << e.what();
    }
    std::remove(path.c_str());
}

TEST(ScenarioReport, InvalidUtf8InAStoredTextPrintsAsAReplacementCharacter) {
    // C3 opens a two-byte sequence that FF cannot complete, and FF is no valid byte anywhere in
    // UTF-8. The text looked for below holds EF BF BD, the encoding of the replacement character
    // U+FFFD.
    const ReportJson report = {{"store", {{"Note_title", std::string("caf\xC3") + "\xFF!"}}}};
    const std::string text = ReportText(report);
    EXPECT_NE(text.find("caf\xEF\xBF\xBD"), std::string::npos) << text;
    // The printed report must still be JSON that a parser accepts.
    EXPECT_NO_THROW([[maybe_unused]] const platform::Json parsed = platform::Json::parse(text));
}

// A store of many keys reports in one pass: appending to the ordered object key by key used to search it each
// time, so 200,000 keys took minutes.
TEST(ScenarioReport, AStoreOfManyKeysIsListedWhole) {
    auto store = std::make_unique<platform::MemoryStore>();
    constexpr int kKeys = 200000;
    // Six digits with leading zeros make the order of the texts equal to the order of the numbers:
    // Key000002 sorts before Key000010, where Key2 would sort after Key10.
    for (int i = 0; i < kKeys; ++i)
        store->SetInt(fmt::format("Key{:06}", i), i);
    store->SetString("Note_title", "hello");
    platform::RuntimeOptions options;
    options.store = std::move(store);
    platform::Runtime runtime(std::move(options));
    // BuildReport is given only a label and finds the store by itself, so the runtime has to be
    // alive at this point.
    const ReportJson stored = BuildReport("many").at("store");
    ASSERT_EQ(stored.size(), static_cast<std::size_t>(kKeys + 1));
    EXPECT_EQ(stored.begin().key(), "Key000000");
    EXPECT_EQ(stored.at("Key123456"), (ReportJson{{"type", "int"}, {"value", 123456}}));
    EXPECT_EQ(stored.at("Note_title").at("value"), "hello");
    // The text key was written last and also sorts last, since N follows K.
    EXPECT_EQ(std::prev(stored.end()).key(), "Note_title");
}

TEST(ScenarioParse, AnExpectationWithoutAPathIsNamedByNumber) {
    // The first expectation is complete, so the number in the message must be 2.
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
    // The steps keep the order of the file, and each kind fills its own fields: x for steer, until
    // and seconds for a timed wait, args for a call.
    EXPECT_FLOAT_EQ(scenario.steps[0].x, -2.5f);
    EXPECT_EQ(scenario.steps[1].until, UntilCondition::Won);
    EXPECT_DOUBLE_EQ(scenario.steps[1].seconds, 40.0);
    EXPECT_EQ(scenario.steps[2].adFormat, platform::AdFormat::Interstitial);
    EXPECT_EQ(scenario.steps[3].args, Json::array({5}));
    EXPECT_EQ(scenario.expect.at(0).atLeast, 2.0);
}

TEST(ScenarioParse, ReadsTheServicesOptionsAndTheAppAndSceneSteps) {
    // The document's number is 2^32 + 2, which 32 bits would cut to 2; the check below reads it as
    // 64 bits to show that parsing keeps it whole.
    const Json json = Json::parse(R"({
        "options": {"remote": {"document": {"LevelPerAd": 4294967298}, "latency": 0.5, "fail": ["throttled", "error"],
                               "throttleLimit": 2, "throttleWindow": 30},
                    "services": {"dependencies": "updateRequired", "delay": 3},
                    "consent": {"region": "eea", "answer": "none", "latency": 0, "fail": "formLoad"}},
        "steps": [{"app": "background"}, {"app": "foreground"}, {"app": "quit"}, {"scene": "restart"}, {"scene": 1}]
    })");
    const Scenario scenario = ParseScenario(json);
    const RemoteOptions& remote = scenario.options.remote.value();
    EXPECT_EQ(remote.document.at("LevelPerAd").get<std::int64_t>(), 4294967298);
    EXPECT_EQ(remote.latency, 0.5);
    // A list under "fail" sets the outcomes of the next fetches one by one, and must not switch on
    // failure for every fetch.
    EXPECT_FALSE(remote.failEveryFetch);
    EXPECT_EQ(remote.failNextFetches,
              (std::vector<platform::FetchFailure>{platform::FetchFailure::Throttled, platform::FetchFailure::Error}));
    EXPECT_EQ(remote.throttleLimit, 2);
    EXPECT_EQ(scenario.options.services->status, platform::DependencyStatus::UnavailableUpdateRequired);
    EXPECT_EQ(scenario.options.services->delaySeconds, 3.0);
    EXPECT_EQ(scenario.options.consent->region, platform::DebugGeography::Eea);
    // The answer "none" is read as a form that waits.
    EXPECT_EQ(scenario.options.consent->answer, platform::ConsentFormChoice::Wait);
    EXPECT_EQ(scenario.options.consent->failAt, "formLoad");
    ASSERT_EQ(scenario.steps.size(), 5u);
    EXPECT_EQ(scenario.steps[1].app, AppEvent::Foreground);
    EXPECT_EQ(scenario.steps[2].app, AppEvent::Quit);
    // A scene may be given by name or by build index, and both end as a number: "restart" becomes
    // 3, while the plain 1 in the last step stays 1.
    EXPECT_EQ(scenario.steps[3].scene, 3);
    EXPECT_EQ(scenario.steps[4].scene, 1);
}

TEST(ScenarioParse, BadServiceOptionsNameTheirField) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"remote": {"fail": "slow"}})", "options.remote: \"fail\" must be one of error, throttled"},
        {R"({"remote": {"fail": ["error", 3]}})", "options.remote: \"fail\" must be one of"},
        {R"({"remote": {"document": [1]}})", "options.remote: \"document\" must be an object"},
        {R"({"remote": {"latency": -1}})", "options.remote: \"latency\" must be 0 or more"},
        {R"({"remote": {"url": "x"}})", "options.remote: unknown field \"url\""},
        {R"({"services": {"dependencies": "broken"}})", "options.services: \"dependencies\" must be one of available"},
        {R"({"consent": {"region": "mars"}})", "options.consent: \"region\" must be one of eea, other"},
        {R"({"consent": {"fail": "show"}})", "options.consent: \"fail\" must be one of update, formLoad, dismissal"},
    };
    for (const auto& [options, fragment] : cases) {
        // Each case is a whole options object with one fault, so the first error met is the one
        // looked for.
        const std::string message = ParseError({{"options", Json::parse(options)}});
        EXPECT_NE(message.find(fragment), std::string::npos) << options << ": " << message;
    }
}

TEST(ScenarioParse, BadLevelLayoutNamesItsPlace) {
    const Json scenario = {{"options", {{"levels", Json::array({{{"length", "long"}}})}}}};
    // Position 0 means that the message opens with the place, down to the index of the level in
    // its list.
    EXPECT_EQ(ParseError(scenario).rfind("options.levels[0]: \"length\""), 0u) << ParseError(scenario);
}

TEST(ScenarioStore, SeedsIntegersFloatsAndTexts) {
    platform::MemoryStore store;
    SeedStore(store, Json::parse(R"({"Level": 5, "Volume": 0.5, "Name": "Ann", "Whole": 2.0})"));
    std::map<std::string, platform::StoredType> types;
    // The types are gathered apart from the values, because a getter alone would not show how an
    // entry was stored.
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
    // B is refused as a boolean, as a list, and as 3000000000, which is more than the 2147483647 a
    // 32-bit int can hold.
    for (const char* values : {R"({"A": 1, "B": true})", R"({"A": 1, "B": [1]})", R"({"A": 1, "B": 3000000000})"}) {
        platform::MemoryStore store;
        try {
            SeedStore(store, Json::parse(values));
            ADD_FAILURE() << values << " was accepted";
        } catch (const ScenarioError& e) {
            EXPECT_NE(std::string(e.what()).find("\"B\""), std::string::npos) << e.what();
        }
        // A is valid and comes before B, so its absence shows that all values are checked before
        // the first is written.
        EXPECT_FALSE(store.HasKey("A")) << values;
    }
}

TEST(ScenarioExpect, ChecksPathsNumbersAndLists) {
    const ReportJson reports = ReportJson::parse(R"([
        {"label": "start", "chain": {"pieces": 1}},
        {"label": "end", "chain": {"pieces": 4}, "level": {"background": [1, 0.8235294, 1, 1]}}
    ])");
    // An expectation without "report" looks at the last one: the second entry finds 4 pieces,
    // within 3 to 4, where the report "start" has only 1. List entries are reached by an index
    // from 0, so background.1 is 0.8235294. Numbers are compared with a tolerance, which lets
    // 0.8235 match that same value.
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
    // The last three expectations fail, and the messages keep their order.
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_NE(failures[0].find("expect 5"), std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find("at least 2"), std::string::npos) << failures[0];
    // A missing value is a failure of its own and does not pass as the expected 0.
    EXPECT_NE(failures[1].find("nothing at this path"), std::string::npos) << failures[1];
    EXPECT_NE(failures[2].find("no such report"), std::string::npos) << failures[2];
}

TEST(ScenarioExpect, ContainsAndExcludesLookIntoListsAndTexts) {
    const ReportJson reports = ReportJson::parse(R"([
        {"label": "end", "log": [{"level": "log", "text": "Show Form"}, {"level": "error", "text": "No form"}],
         "ads": {"loaded": ["rewarded"]}, "win": {"text": "1.2k"}}
    ])");
    // An object under "contains" or "excludes" matches a list entry that has all the given fields.
    // The second expectation fails because "log" and "No form" belong to different entries; the
    // sixth fails because one entry has the level "error". In a text, a part is enough: "2k" is
    // found in "1.2k".
    const Json expect = Json::parse(R"([
        {"path": "log", "contains": {"text": "Show Form"}},
        {"path": "log", "contains": {"level": "log", "text": "No form"}},
        {"path": "ads.loaded", "contains": "rewarded"},
        {"path": "ads.loaded", "excludes": "interstitial"},
        {"path": "win.text", "contains": "2k"},
        {"path": "log", "excludes": {"level": "error"}}
    ])");
    const std::vector<std::string> failures = CheckExpectations(ParseScenario({{"expect", expect}}).expect, reports);
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NE(failures[0].find("expect 2"), std::string::npos) << failures[0];
    EXPECT_NE(failures[1].find("expect 6"), std::string::npos) << failures[1];
    EXPECT_NE(failures[1].find("expected nothing containing"), std::string::npos) << failures[1];
}

} // namespace
