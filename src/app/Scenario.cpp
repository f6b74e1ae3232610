/*
 * Reads a scripted run of the game from JSON into a Scenario, and refuses bad input with a
 * ScenarioError that names the place. LoadScenario reads the file and hands the parsed JSON to
 * ParseScenario, which passes the options, steps and expectations to their own parsers. Those
 * share small helpers that check one field each and take a `where` text to put in front of the
 * message. Parsing stops at the first problem, so a caller gets a whole Scenario or none.
 * SeedStore is separate: it writes a scenario's stored keys into a store under the same value
 * rules.
 */
#include "app/Scenario.h"

#include "platform/JsonLimits.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

using platform::Json;

namespace {

constexpr double kDefaultUntilTimeout = 30.0;

// Being [[noreturn]], it lets callers use a value right after the check, and lets Choice end
// without a return.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw ScenarioError(fmt::format("{}: {}", where, what));
}

// The step's JSON, shortened, so the message shows which one is meant.
std::string Quote(const Json& json) {
    std::string text = json.dump();
    // 77 characters and three dots make 80, the longest text let through uncut.
    if (text.size() > 80) text = text.substr(0, 77) + "...";
    return text;
}

// Returns a reference into `object`, so the object has to outlive its use.
const Json& ValueAt(const Json& object, const char* key, const std::string& where) {
    const auto it = object.find(key);
    if (it == object.end()) Fail(where, fmt::format("\"{}\" is missing", key));
    return *it;
}

double NumberAt(const Json& object, const char* key, const std::string& where) {
    const Json& value = ValueAt(object, key, where);
    if (!value.is_number()) Fail(where, fmt::format("\"{}\" must be a number, not {}", key, Quote(value)));
    return value.get<double>();
}

// An empty text is refused like a missing one, so callers can take an empty string in the result
// struct to mean that the field was not given.
std::string TextAt(const Json& object, const char* key, const std::string& where) {
    const Json& value = ValueAt(object, key, where);
    if (!value.is_string() || value.get<std::string>().empty())
        Fail(where, fmt::format("\"{}\" must be a non-empty text, not {}", key, Quote(value)));
    return value.get<std::string>();
}

double NonNegative(double value, const char* key, const std::string& where) {
    // Written as !(value >= 0.0) because NaN fails every comparison: `value < 0.0` would let it
    // through. Infinity passes the first test and is caught by the second.
    if (!(value >= 0.0) || !std::isfinite(value)) Fail(where, fmt::format("\"{}\" must be 0 or more", key));
    return value;
}

// Game time a step may take: an hour plays in seconds headless, and no file can make the runner hang.
constexpr double kMaxStepSeconds = 3600.0;

// The cap is for steps alone; option delays go through NonNegative directly. A wait of 3600 passes
// and 3600.5 is refused.
double StepSeconds(double value, const char* key, const std::string& where) {
    NonNegative(value, key, where);
    if (value > kMaxStepSeconds) Fail(where, fmt::format("\"{}\" must be at most {} seconds", key, kMaxStepSeconds));
    return value;
}

// Makes a misspelt optional field an error. Without it {"until": "won", "timeuot": 5} would
// quietly run with the default timeout. A new field has to be added to its caller's list as well
// as read there.
void RejectUnknownKeys(const Json& object, std::initializer_list<const char*> known, const std::string& where) {
    for (const auto& [key, value] : object.items()) {
        bool found = false;
        for (const char* name : known)
            found = found || key == name;
        if (!found) Fail(where, fmt::format("unknown field \"{}\"", key));
    }
}

// Looks a text up in a name table and returns the value paired with it. The key must be present,
// so callers test optional fields with contains() first. The names passed over are gathered on the
// way, so when nothing matches the message can list the whole table.
template <class Enum, std::size_t N>
Enum Choice(const Json& object, const char* key, const std::pair<const char*, Enum> (&choices)[N],
            const std::string& where) {
    const Json& value = object.at(key);
    std::string names;
    for (const auto& [name, choice] : choices) {
        // A value that is not a text matches no name and falls through to the error, where it is
        // quoted.
        if (value.is_string() && value.get<std::string>() == name) return choice;
        names += names.empty() ? name : fmt::format(", {}", name);
    }
    Fail(where, fmt::format("\"{}\" must be one of {}, not {}", key, names, Quote(value)));
}

// Used in both directions: Choice reads a name from it and UntilConditionName finds the name for a
// value, so each condition needs one entry.
constexpr std::pair<const char*, UntilCondition> kUntilNames[] = {{"running", UntilCondition::Running},
                                                                  {"won", UntilCondition::Won},
                                                                  {"failed", UntilCondition::Failed},
                                                                  {"winScreen", UntilCondition::WinScreen},
                                                                  {"menu", UntilCondition::Menu}};
constexpr std::pair<const char*, AdOutcome> kAdNames[] = {
    {"reward", AdOutcome::Reward}, {"close", AdOutcome::Close}, {"fail", AdOutcome::Fail}};
constexpr std::pair<const char*, platform::AdFormat> kAdFormatNames[] = {
    {"rewarded", platform::AdFormat::Rewarded},
    {"interstitial", platform::AdFormat::Interstitial},
    {"app_open", platform::AdFormat::AppOpen}};
constexpr std::pair<const char*, ScenarioStart> kStartNames[] = {{"boot", ScenarioStart::Boot},
                                                                 {"game", ScenarioStart::Game}};
constexpr std::pair<const char*, platform::NetworkOverride> kNetworkNames[] = {
    {"online", platform::NetworkOverride::Online}, {"offline", platform::NetworkOverride::Offline}};
constexpr std::pair<const char*, AppEvent> kAppNames[] = {
    {"background", AppEvent::Background}, {"foreground", AppEvent::Foreground}, {"quit", AppEvent::Quit}};
// In build order: the name's index is the scene's build index.
constexpr std::pair<const char*, int> kSceneNames[] = {{"start", 0}, {"splash", 1}, {"game", 2}, {"restart", 3}};
constexpr std::pair<const char*, platform::FetchFailure> kFetchFailureNames[] = {
    {"error", platform::FetchFailure::Error},
    {"throttled", platform::FetchFailure::Throttled},
    {"timeout", platform::FetchFailure::Timeout},
    {"cancel", platform::FetchFailure::Cancel}};
constexpr std::pair<const char*, platform::DependencyStatus> kDependencyNames[] = {
    {"available", platform::DependencyStatus::Available},
    {"missing", platform::DependencyStatus::UnavailableMissing},
    {"updateRequired", platform::DependencyStatus::UnavailableUpdateRequired},
    {"other", platform::DependencyStatus::UnavailableOther}};
constexpr std::pair<const char*, platform::DebugGeography> kRegionNames[] = {
    {"eea", platform::DebugGeography::Eea}, {"other", platform::DebugGeography::NotEea}};
constexpr std::pair<const char*, platform::ConsentFormChoice> kAnswerNames[] = {
    {"agree", platform::ConsentFormChoice::Agree},
    {"decline", platform::ConsentFormChoice::Decline},
    {"none", platform::ConsentFormChoice::Wait}};
// ParseConsent uses this table to check the name and keeps the text, so the numbers are not used.
constexpr std::pair<const char*, int> kConsentFailNames[] = {{"update", 0}, {"formLoad", 1}, {"dismissal", 2}};

using Kind = ScenarioStep::Kind;
// The names double as the keys that tell steps apart. A new kind needs an entry here, a case in
// ParseStepFields and a mention in StepKind's error text, which is written out by hand.
constexpr std::pair<const char*, Kind> kStepNames[] = {
    {"wait", Kind::Wait},   {"steer", Kind::Steer}, {"back", Kind::Back},   {"call", Kind::Call},
    {"click", Kind::Click}, {"ad", Kind::Ad},       {"until", Kind::Until}, {"report", Kind::Report},
    {"app", Kind::App},     {"scene", Kind::Scene}};

const char* StepName(Kind kind) {
    for (const auto& [name, value] : kStepNames)
        if (value == kind) return name;
    return "?";
}

// A step's kind is whichever step name appears among its keys. The whole table is searched even
// after a match, so {"wait": 1, "click": "Play"} is refused as two steps instead of losing one of
// them.
Kind StepKind(const Json& json, const std::string& where) {
    std::optional<Kind> found;
    for (const auto& [name, kind] : kStepNames) {
        if (!json.contains(name)) continue;
        if (found) Fail(where, fmt::format("names two steps, \"{}\" and \"{}\"", StepName(*found), name));
        found = kind;
    }
    if (!found)
        Fail(where, "unknown step; a step is one of wait, steer, back, call, click, ad, until, report, app, scene");
    return *found;
}

// A scene by name or by build index.
int SceneIndex(const Json& json, const std::string& where) {
    const Json& value = json.at("scene");
    constexpr int count = static_cast<int>(std::size(kSceneNames));
    // With four scenes the indexes 0 to 3 are taken. Any other number, such as 4, -1 or 1.5, is
    // not a text either and gets the error below.
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0 && value.get<std::int64_t>() < count)
        return value.get<int>();
    if (!value.is_string())
        Fail(where, fmt::format("\"scene\" must be a scene name or a build index 0 to {}", count - 1));
    return Choice(json, "scene", kSceneNames, where);
}

// Expects step.kind to be set already. Each case first names the fields its kind allows, so a
// field of another kind is refused, then fills the members that kind uses and leaves the rest at
// their defaults.
void ParseStepFields(ScenarioStep& step, const Json& json, const std::string& where) {
    switch (step.kind) {
    case Kind::Wait:
        RejectUnknownKeys(json, {"wait"}, where);
        step.seconds = StepSeconds(NumberAt(json, "wait", where), "wait", where);
        break;
    case Kind::Steer:
        RejectUnknownKeys(json, {"steer"}, where);
        step.x = static_cast<float>(NumberAt(json, "steer", where));
        break;
    case Kind::Back:
        RejectUnknownKeys(json, {"back"}, where);
        // The step carries no value, but a JSON key needs one; false is refused because it would
        // read as a step that does nothing.
        if (json.at("back") != true) Fail(where, "\"back\" must be true");
        break;
    case Kind::Call:
        RejectUnknownKeys(json, {"call", "args"}, where);
        step.text = TextAt(json, "call", where);
        // Looks for a dot and no more; whether the component and the operation exist is not
        // checked here.
        if (step.text.find('.') == std::string::npos)
            Fail(where, fmt::format("\"call\" must name Component.Operation, not \"{}\"", step.text));
        if (json.contains("args")) {
            if (!json.at("args").is_array()) Fail(where, "\"args\" must be a list");
            step.args = json.at("args");
        }
        break;
    case Kind::Click:
        RejectUnknownKeys(json, {"click"}, where);
        step.text = TextAt(json, "click", where);
        break;
    case Kind::Ad:
        RejectUnknownKeys(json, {"ad", "format"}, where);
        step.ad = Choice(json, "ad", kAdNames, where);
        // Left unset when the step does not name a format.
        if (json.contains("format")) step.adFormat = Choice(json, "format", kAdFormatNames, where);
        break;
    case Kind::Until:
        RejectUnknownKeys(json, {"until", "timeout"}, where);
        step.until = Choice(json, "until", kUntilNames, where);
        // For this kind `seconds` is the longest time to wait, not a fixed delay; it is 30 when
        // the step gives none.
        step.seconds = json.contains("timeout") ? StepSeconds(NumberAt(json, "timeout", where), "timeout", where)
                                                : kDefaultUntilTimeout;
        break;
    case Kind::Report:
        RejectUnknownKeys(json, {"report"}, where);
        step.text = TextAt(json, "report", where);
        break;
    case Kind::App:
        RejectUnknownKeys(json, {"app"}, where);
        step.app = Choice(json, "app", kAppNames, where);
        break;
    case Kind::Scene:
        RejectUnknownKeys(json, {"scene"}, where);
        step.scene = SceneIndex(json, where);
        break;
    }
}

ScenarioStep ParseStep(const Json& json, int number) {
    // Built before the type check, so the message can quote even a step that is not an object.
    // Step 2 given as 5 is reported as "step 2 5: a step must be an object...".
    std::string where = fmt::format("step {} {}", number, Quote(json));
    if (!json.is_object()) Fail(where, "a step must be an object such as {\"wait\": 1}");
    ScenarioStep step;
    step.number = number;
    step.kind = StepKind(json, where);
    ParseStepFields(step, json, where);
    return step;
}

// Refuses an empty list, so leaving the field out is the one way to give no layouts. Each layout
// gets a source name such as options.levels[0], counted from 0, unlike steps and expectations,
// which count from 1.
std::vector<LevelLayout> ParseLayouts(const Json& json, const std::string& where) {
    if (!json.is_array() || json.empty()) Fail(where, "must be a non-empty list of level layouts");
    std::vector<LevelLayout> layouts;
    for (std::size_t i = 0; i < json.size(); ++i) {
        std::string source = fmt::format("{}[{}]", where, i);
        try {
            layouts.push_back(ParseLevelLayout(json[i], source));
        } catch (const LayoutError& e) {
            throw ScenarioError(e.what()); // it names the place already
        } catch (const std::exception& e) {
            // Other exceptions, such as a JSON type error, do not name the layout, so its place is
            // added here.
            Fail(source, e.what());
        }
    }
    return layouts;
}

void RequireObject(const Json& json, const std::string& where) {
    if (!json.is_object()) Fail(where, "must be an object");
}

std::vector<platform::FetchFailure> FetchFailures(const Json& list, const std::string& where) {
    std::vector<platform::FetchFailure> failures;
    for (const Json& entry : list)
        failures.push_back(Choice(Json{{"fail", entry}}, "fail", kFetchFailureNames, where));
    return failures;
}

RemoteOptions ParseRemote(const Json& json) {
    const std::string where = "options.remote";
    RequireObject(json, where);
    RejectUnknownKeys(json, {"document", "latency", "fail", "throttleLimit", "throttleWindow"}, where);
    RemoteOptions remote;
    if (json.contains("document")) {
        // The keys and values inside are not checked here; they are passed on as given.
        if (!json.at("document").is_object()) Fail(where, "\"document\" must be an object of remote key: value");
        remote.document = json.at("document");
    }
    if (json.contains("latency")) remote.latency = NonNegative(NumberAt(json, "latency", where), "latency", where);
    if (json.contains("fail")) {
        // The shape decides the meaning: "fail": ["error", "timeout"] gives two failures for the
        // coming fetches, while "fail": "error" applies to every fetch. An empty list gives no
        // failures.
        if (json.at("fail").is_array())
            remote.failNextFetches = FetchFailures(json.at("fail"), where);
        else
            remote.failEveryFetch = Choice(json, "fail", kFetchFailureNames, where);
    }
    if (json.contains("throttleLimit")) {
        const Json& limit = json.at("throttleLimit");
        // A parsed number counts as unsigned when it has neither a minus sign nor a fraction, so
        // this refuses -1 and 2.5. The upper bound keeps the conversion to int below in range.
        if (!limit.is_number_unsigned() || limit.get<std::uint64_t>() > 1000000)
            Fail(where, "\"throttleLimit\" must be a whole number of fetches");
        remote.throttleLimit = limit.get<int>();
    }
    if (json.contains("throttleWindow"))
        remote.throttleWindowSeconds = NonNegative(NumberAt(json, "throttleWindow", where), "throttleWindow", where);
    return remote;
}

ServicesOptions ParseServices(const Json& json) {
    const std::string where = "options.services";
    RequireObject(json, where);
    RejectUnknownKeys(json, {"dependencies", "delay"}, where);
    ServicesOptions services;
    if (json.contains("dependencies")) services.status = Choice(json, "dependencies", kDependencyNames, where);
    if (json.contains("delay")) services.delaySeconds = NonNegative(NumberAt(json, "delay", where), "delay", where);
    return services;
}

ConsentOptions ParseConsent(const Json& json) {
    const std::string where = "options.consent";
    RequireObject(json, where);
    RejectUnknownKeys(json, {"region", "answer", "latency", "fail"}, where);
    ConsentOptions consent;
    if (json.contains("region")) consent.region = Choice(json, "region", kRegionNames, where);
    if (json.contains("answer")) consent.answer = Choice(json, "answer", kAnswerNames, where);
    if (json.contains("latency")) consent.latency = NonNegative(NumberAt(json, "latency", where), "latency", where);
    if (json.contains("fail")) {
        // Called for its check alone: it throws on an unknown name, and the result is dropped
        // because failAt holds the text.
        Choice(json, "fail", kConsentFailNames, where);
        consent.failAt = json.at("fail").get<std::string>();
    }
    return consent;
}

// Sets a member only when its field is present, so the defaults of ScenarioOptions stand for
// whatever the file leaves out. The nested groups each check their own fields under a longer place
// name, such as options.remote.
ScenarioOptions ParseOptions(const Json& json) {
    const std::string where = "options";
    if (!json.is_object()) Fail(where, "must be an object");
    RejectUnknownKeys(
        json, {"network", "memoryMb", "appVersion", "ads", "levels", "bonusLevels", "remote", "services", "consent"},
        where);
    ScenarioOptions options;
    if (json.contains("network")) options.network = Choice(json, "network", kNetworkNames, where);
    if (json.contains("memoryMb")) {
        const Json& memory = json.at("memoryMb");
        // Compared as 64-bit before the conversion, since a larger number would not survive
        // get<int>().
        if (!memory.is_number_unsigned() ||
            memory.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max()))
            Fail(where, "\"memoryMb\" must be a whole number of megabytes");
        options.memoryMb = memory.get<int>();
    }
    if (json.contains("appVersion")) options.appVersion = TextAt(json, "appVersion", where);
    if (json.contains("ads")) {
        if (!json.at("ads").is_object()) Fail(where, "\"ads\" must be an object such as {\"rewarded\": \"ready\"}");
        // Only the outer shape is checked here; the entries are passed on as they are.
        options.ads = json.at("ads");
    }
    if (json.contains("levels")) options.levels = ParseLayouts(json.at("levels"), "options.levels");
    if (json.contains("bonusLevels")) options.bonusLevels = ParseLayouts(json.at("bonusLevels"), "options.bonusLevels");
    if (json.contains("remote")) options.remote = ParseRemote(json.at("remote"));
    if (json.contains("services")) options.services = ParseServices(json.at("services"));
    if (json.contains("consent")) options.consent = ParseConsent(json.at("consent"));
    return options;
}

// Several conditions may stand in one expectation. The report name is optional and stays empty
// when left out, which Describe shows as "last".
Expectation ParseExpectation(const Json& json, int number) {
    std::string where = fmt::format("expect {} {}", number, Quote(json));
    if (!json.is_object()) Fail(where, "an expectation must be an object");
    RejectUnknownKeys(json, {"report", "path", "equals", "contains", "excludes", "atLeast", "atMost", "tolerance"},
                      where);
    Expectation expectation;
    expectation.number = number;
    if (json.contains("report")) expectation.report = TextAt(json, "report", where);
    expectation.path = TextAt(json, "path", where);
    if (json.contains("equals")) expectation.equals = json.at("equals");
    if (json.contains("contains")) expectation.contains = json.at("contains");
    if (json.contains("excludes")) expectation.excludes = json.at("excludes");
    if (json.contains("atLeast")) expectation.atLeast = NumberAt(json, "atLeast", where);
    if (json.contains("atMost")) expectation.atMost = NumberAt(json, "atMost", where);
    if (json.contains("tolerance"))
        expectation.tolerance = NonNegative(NumberAt(json, "tolerance", where), "tolerance", where);
    // A tolerance alone compares nothing, so it does not count. Without this check an expectation
    // with just a path would state no condition.
    if (!expectation.equals && !expectation.contains && !expectation.excludes && !expectation.atLeast &&
        !expectation.atMost)
        Fail(where, "needs \"equals\", \"contains\", \"excludes\", \"atLeast\" or \"atMost\"");
    return expectation;
}

// Shared by ParseScenario and SeedStore, so a file is refused while it is read and a store filled
// from other JSON obeys the same rules. The way a number is written decides its type: 1 is an
// integer and 1.0 a float. Booleans, null, lists and objects are refused.
void CheckStoreValue(const std::string& key, const Json& value) {
    const std::string where = fmt::format("store \"{}\"", key);
    if (value.is_number_integer()) {
        // Unsigned values are compared as unsigned, because one above the signed 64-bit range
        // would turn negative if read as int64. 2147483647 fits and 2147483648 does not; on the
        // negative side -2147483648 is the last that fits.
        const bool fits = value.is_number_unsigned()
                              ? value.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int32_t>::max())
                              : value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                    value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
        if (!fits) Fail(where, fmt::format("{} does not fit a 32-bit integer", value.dump()));
    } else if (!value.is_number_float() && !value.is_string()) {
        Fail(where, fmt::format("must be an integer, a number with a fraction or a text, not {}", Quote(value)));
    }
}

} // namespace

const char* UntilConditionName(UntilCondition condition) {
    for (const auto& [name, value] : kUntilNames)
        if (value == condition) return name;
    return "?";
}

std::string ScenarioStep::Describe() const {
    return fmt::format("step {} ({})", number, StepName(kind));
}

std::string Expectation::Describe() const {
    return fmt::format("expect {} (report \"{}\", {})", number, report.empty() ? "last" : report, path);
}

// Every top-level field is optional, so {} gives a Scenario with its defaults. "description" is
// accepted for the file's reader and is not kept.
Scenario ParseScenario(const Json& json) {
    if (!json.is_object()) Fail("scenario", "must be a JSON object");
    RejectUnknownKeys(json, {"seed", "store", "options", "start", "steps", "expect", "description"}, "scenario");
    Scenario scenario;
    if (json.contains("seed")) {
        const Json& seed = json.at("seed");
        // The type is tested first, so a negative or fractional seed never reaches the conversion.
        if (!seed.is_number_unsigned() || seed.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max())
            Fail("seed", "must be a whole number from 0 to 4294967295");
        scenario.seed = seed.get<std::uint32_t>();
    }
    if (json.contains("store")) {
        if (!json.at("store").is_object()) Fail("store", "must be an object of key: value");
        // Checked before the store is kept, so SeedStore will not refuse a key of a parsed
        // scenario.
        for (const auto& [key, value] : json.at("store").items())
            CheckStoreValue(key, value);
        scenario.store = json.at("store");
    }
    if (json.contains("options")) scenario.options = ParseOptions(json.at("options"));
    if (json.contains("start")) scenario.start = Choice(json, "start", kStartNames, "scenario");
    if (json.contains("steps")) {
        if (!json.at("steps").is_array()) Fail("steps", "must be a list");
        int number = 0;
        for (const Json& step : json.at("steps"))
            scenario.steps.push_back(ParseStep(step, ++number));
    }
    if (json.contains("expect")) {
        if (!json.at("expect").is_array()) Fail("expect", "must be a list");
        int number = 0;
        for (const Json& check : json.at("expect"))
            scenario.expect.push_back(ParseExpectation(check, ++number));
    }
    return scenario;
}

Scenario LoadScenario(const std::string& path) {
    std::ifstream file(path);
    if (!file) throw ScenarioError(fmt::format("{}: cannot be opened", path));
    std::stringstream text;
    text << file.rdbuf();
    Json json;
    // Parsing the text and reading the scenario are tried separately, so a syntax error is called
    // "not valid JSON" and a wrong field is not.
    try {
        json = platform::ParseJson(text.str());
    } catch (const std::exception& e) {
        throw ScenarioError(fmt::format("{}: not valid JSON: {}", path, e.what()));
    }
    try {
        return ParseScenario(json);
    } catch (const ScenarioError& e) {
        // Puts the file in front of the place already named, which gives a message such as:
        // run.json: step 3 {"wait":-1}: "wait" must be 0 or more.
        throw ScenarioError(fmt::format("{}: {}", path, e.what()));
    }
}

void SeedStore(platform::KeyValueStore& store, const Json& values) {
    if (!values.is_object()) Fail("store", "must be an object of key: value");
    // A full pass of checks before the first write, so a refused value leaves the store as it was
    // instead of half filled.
    for (const auto& [key, value] : values.items())
        CheckStoreValue(key, value);
    for (const auto& [key, value] : values.items()) {
        // Integers come first and keep their own type, so 1 is stored with SetInt and 1.0 with
        // SetFloat. The cast loses nothing, because the pass above has limited integers to 32
        // bits; the last branch can only be a text for the same reason.
        if (value.is_number_integer())
            store.SetInt(key, static_cast<std::int32_t>(value.get<std::int64_t>()));
        else if (value.is_number_float())
            store.SetFloat(key, value.get<float>());
        else
            store.SetString(key, value.get<std::string>());
    }
}
