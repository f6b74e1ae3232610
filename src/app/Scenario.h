#pragma once
// A scripted scenario as read from its JSON file: seed, stored keys written before launch, launch options, the
// steps to run and the expectations the reports must meet. Reading checks everything before anything runs, so a
// bad file fails with one message that names the field or the step.

#include "content/LevelLayout.h"
#include "platform/Application.h"
#include "platform/KeyValueStore.h"
#include "platform/Resources.h"
#include "platform/services/ads/AdMediationSdk.h"
#include "platform/services/analytics/AnalyticsService.h"
#include "platform/services/consent/SimulatedConsent.h"
#include "platform/services/remote/RemoteConfigClient.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class ScenarioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class ScenarioStart { Boot, Game };
enum class UntilCondition { Running, Won, Failed, WinScreen, Menu };
enum class AdOutcome { Reward, Close, Fail };
enum class AppEvent { Background, Foreground, Quit };

const char* UntilConditionName(UntilCondition condition);

struct ScenarioStep {
    enum class Kind { Wait, Steer, Back, Call, Click, Ad, Until, Report, App, Scene };
    Kind kind = Kind::Wait;
    int number = 0;                                // 1-based position in "steps", for messages
    double seconds = 0.0;                          // wait; until's timeout
    float x = 0.0f;                                // steer
    std::string text;                              // call's operation, click's path, report's label
    platform::Json args = platform::Json::array(); // call
    AdOutcome ad = AdOutcome::Reward;
    platform::AdFormat adFormat = platform::AdFormat::Rewarded; // which format a scripted next show is for
    UntilCondition until = UntilCondition::Running;
    AppEvent app = AppEvent::Background;
    int scene = 0; // build index

    // "step 3 (steer)", for messages.
    std::string Describe() const;
};

// The simulated remote configuration server. `document` null: no server, every fetch fails.
struct RemoteOptions {
    platform::Json document;
    std::optional<double> latency;
    std::optional<platform::FetchFailure> failEveryFetch;
    std::vector<platform::FetchFailure> failNextFetches; // in the order of the fetches they answer
    std::optional<int> throttleLimit;
    std::optional<double> throttleWindowSeconds;
};

// The services' dependency check: its answer and how long it takes.
struct ServicesOptions {
    platform::DependencyStatus status = platform::DependencyStatus::Available;
    double delaySeconds = 0.0;
};

// The consent service's device and the player's answer on the form.
struct ConsentOptions {
    std::optional<platform::DebugGeography> region;
    std::optional<platform::ConsentFormChoice> answer;
    std::optional<double> latency;
    std::optional<std::string> failAt; // "update", "formLoad" or "dismissal": that answer comes as an error
};

struct ScenarioOptions {
    std::optional<platform::NetworkOverride> network;
    std::optional<int> memoryMb;
    std::optional<std::string> appVersion;
    platform::Json ads; // null, or the simulated ad network's settings
    std::optional<std::vector<LevelLayout>> levels;
    std::optional<std::vector<LevelLayout>> bonusLevels;
    std::optional<RemoteOptions> remote;
    std::optional<ServicesOptions> services;
    std::optional<ConsentOptions> consent;
};

// One check of a report: the value at a dotted path ("chain.pieces", "level.background.1", "screens.ui_swipe").
struct Expectation {
    int number = 0;
    std::string report; // the report's label; empty: the last report
    std::string path;
    std::optional<platform::Json> equals;   // numbers compare within `tolerance`, arrays and objects element-wise
    std::optional<platform::Json> contains; // a list has an element that equals it; a text has it as a part
    std::optional<platform::Json> excludes; // the opposite of contains
    std::optional<double> atLeast;
    std::optional<double> atMost;
    double tolerance = 1e-3;

    std::string Describe() const;
};

struct Scenario {
    std::optional<std::uint32_t> seed;
    platform::Json store = platform::Json::object();
    ScenarioOptions options;
    ScenarioStart start = ScenarioStart::Boot;
    std::vector<ScenarioStep> steps;
    std::vector<Expectation> expect;
};

// Throws ScenarioError naming the field or step at fault.
Scenario ParseScenario(const platform::Json& json);
Scenario LoadScenario(const std::string& path);

// Writes each key of a "store" object: an integer as an integer, a number with a fraction as a float, a string
// as a text. Checks every value first and throws ScenarioError naming the key, writing nothing.
void SeedStore(platform::KeyValueStore& store, const platform::Json& values);
