/*
 * Runs RemoteSettings against a simulated remote config server and checks which stored keys and
 * log lines a fetch leaves behind. The fixture installs a full server document, fixes the app
 * version and creates the component. Each test then adjusts the document, the stored keys or the
 * server's behaviour before it starts a fetch, because the results are read straight afterwards.
 * Two parameterised suites cover the choice between the two ad switches and the ways a fetch can
 * fail.
 */
#include "services/RemoteSettings.h"
#include "data/StoredKeys.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/services/remote/RemoteConfigClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include <string>
#include <thread>
#include <vector>

using namespace platform;
using Json = nlohmann::json;

namespace {

// Every remote key, with values unlike the stored keys' fallbacks.
Json ServerValues() {
    return Json{{"AdmobMemoryLimit", 2048},
                {"Internet_Must", 0},
                {"Notification_Title", "Donuts!"},
                {"Notification_Description", "Come back"},
                {"Show_Max_Ads", true},
                {"Notification_Time", 6},
                {"Show_Ads_With_Version", false},
                {"Version_Number", "9.9.9"},
                {"Game_Setting", 1},
                {"Move_Camera", 1},
                {"InGame_Ads", 3},
                {"LevelPerAd", 2}};
}

// The remote settings object over the simulated server, answering on the next frame.
struct RemoteSettingsTest : ::testing::Test {
    Runtime runtime;
    // Bound after runtime is constructed, since members initialise in declaration order.
    RemoteConfigClient& server = RemoteConfigControl();

    void SetUp() override {
        server.latency = 0.0;
        server.UseDocument(ServerValues());
        // Differs from the document's Version_Number of 9.9.9, so by default Show_Max_Ads decides
        // the stored ad switch, not Show_Ads_With_Version.
        Application::SetVersionOverride("1.0.0");
        GameObject::Create("RemoteSettings").AddComponent<RemoteSettings>();
    }
    // Starts a fetch and runs enough frames for the answer to be copied, so callers can assert at
    // once.
    void Fetch() {
        RemoteSettings::FetchDataAsync();
        runtime.RunFrames(5);
    }
    static std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        for (const LogLine& line : Log::Captured())
            lines.push_back(line.text);
        return lines;
    }
    // Matches a whole line, not a part of one.
    static bool Logged(const std::string& text) {
        const std::vector<std::string> lines = Lines();
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
};

TEST_F(RemoteSettingsTest, ASuccessfulFetchCopiesEveryValueIntoItsStoredKey) {
    Fetch();
    EXPECT_EQ(Keys::AdMemoryLimit.Get(), 2048);
    EXPECT_EQ(Keys::LevelPerAd.Get(), 2);
    EXPECT_EQ(Keys::Internet_Must.Get(), 0);
    EXPECT_EQ(Keys::InGameAd.Get(), 3);
    EXPECT_EQ(Keys::Note_title.Get(), "Donuts!");
    EXPECT_EQ(Keys::Note_desc.Get(), "Come back");
    EXPECT_EQ(Keys::Version_Number.Get(), "9.9.9");
    EXPECT_EQ(Keys::Notification_Time.Get(), 6);
    EXPECT_EQ(Keys::Game_Setting.Get(), 1);
    EXPECT_EQ(Keys::Move_Camera.Get(), 1);
    EXPECT_EQ(Keys::ShowMaxAds.Get(), 1);

    const std::vector<std::string> lines = Lines();
    // Gives the index of the first line equal to the text, or lines.size() when there is none.
    auto at = [&](const std::string& text) { return std::find(lines.begin(), lines.end(), text) - lines.begin(); };
    // Of the document's values only InGame_Ads is 3, so this text can't be confused with another
    // key's value.
    const auto fetching = at("Fetching data..."), completed = at("Fetch completed successfully!"), value = at(" 3");
    EXPECT_LT(fetching, completed);
    EXPECT_LT(completed, value);
    // A missing line would have the index lines.size(), so this bound proves the value was logged,
    // and the two comparisons above then prove the same for the earlier lines.
    EXPECT_LT(value, static_cast<long>(lines.size()));
    const std::string loaded =
        "Remote data loaded and ready (last fetch time " + FormatConfigTime(server.Info().fetchTime) + ").";
    EXPECT_LT(at(loaded), value);
}

TEST_F(RemoteSettingsTest, IntegersWiderThanThirtyTwoBitsKeepTheirLowBits) {
    Json values = ServerValues();
    // 4294967296 + 512: dropping everything above bit 31 leaves 512.
    values["AdmobMemoryLimit"] = (std::int64_t{1} << 32) + 512;
    // 8589934591 keeps 32 one bits, which read as a signed int are -1.
    values["LevelPerAd"] = (std::int64_t{1} << 33) - 1; // low 32 bits all set
    server.UseDocument(values);
    Fetch();
    EXPECT_EQ(Keys::AdMemoryLimit.Get(), 512);
    EXPECT_EQ(Keys::LevelPerAd.Get(), -1);
}

TEST_F(RemoteSettingsTest, KeysMissingFromTheDocumentKeepTheirStoredValues) {
    Keys::Note_title.Set("Frimblo");
    Keys::AdMemoryLimit.Set(1024);
    Keys::LevelPerAd.Set(1);
    Keys::ShowMaxAds.Set(1);
    // Replaces the full document from SetUp, so no key has a remote value.
    server.UseDocument(Json::object());
    Fetch();
    EXPECT_EQ(Keys::AdMemoryLimit.Get(), 1024);
    EXPECT_EQ(Keys::LevelPerAd.Get(), 1);
    EXPECT_EQ(Keys::Note_title.Get(), "Frimblo");
    EXPECT_EQ(Keys::ShowMaxAds.Get(), 1);
    // An absent key is passed over silently; only a value of the wrong type earns a warning.
    EXPECT_FALSE(Log::HasCaptured(LogLevel::Warning, "Remote value"));
}

TEST_F(RemoteSettingsTest, AValueOfTheWrongTypeKeepsTheStoredOneWithAWarning) {
    Keys::AdMemoryLimit.Set(1024);
    Keys::Note_title.Set("Frimblo");
    Json values = ServerValues();
    values["AdmobMemoryLimit"] = "lots";
    values["Notification_Title"] = Json::array({"a", "b"});
    values["Show_Max_Ads"] = "maybe";
    values["LevelPerAd"] = "3"; // a number sent as a text is still a number
    server.UseDocument(values);
    Fetch();
    EXPECT_EQ(Keys::AdMemoryLimit.Get(), 1024);
    EXPECT_EQ(Keys::Note_title.Get(), "Frimblo");
    EXPECT_EQ(Keys::LevelPerAd.Get(), 3);
    // One bad value doesn't stop the remaining keys from being copied.
    EXPECT_EQ(Keys::Note_desc.Get(), "Come back");
    for (const char* key : {"\"AdmobMemoryLimit\" is not a whole number", "\"Notification_Title\" is not a text",
                            "\"Show_Max_Ads\" is not true or false"})
        EXPECT_TRUE(Log::HasCaptured(LogLevel::Warning, key)) << key;
}

// The two switches are opposite in every case below, so the stored number reveals which of them
// was used.
struct VersionCase {
    const char* appVersion;
    const char* remoteVersion;
    bool showMaxAds;
    bool showWithVersion;
    int stored;
};

class VersionRuleTest : public RemoteSettingsTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionRuleTest, TheNamedVersionFollowsItsOwnSwitchAndEveryOtherVersionTheGeneralOne) {
    const VersionCase& c = GetParam();
    Application::SetVersionOverride(std::string(c.appVersion));
    Json values = ServerValues();
    values["Version_Number"] = c.remoteVersion;
    values["Show_Max_Ads"] = c.showMaxAds;
    values["Show_Ads_With_Version"] = c.showWithVersion;
    server.UseDocument(values);
    // Neither possible result, so a fetch that wrote nothing would fail the test.
    Keys::ShowMaxAds.Set(7);
    Fetch();
    EXPECT_EQ(Keys::ShowMaxAds.Get(), c.stored);
}

INSTANTIATE_TEST_SUITE_P(Versions, VersionRuleTest,
                         ::testing::Values(VersionCase{"1.2.0", "1.2.0", true, false, 0},
                                           VersionCase{"1.3.0", "1.2.0", true, false, 1},
                                           VersionCase{"1.2.0", "1.2.0", false, true, 1},
                                           VersionCase{"1.2.0", "", false, true, 0},
                                           VersionCase{"1.2.0-Beta", "1.2.0-beta", false, true, 0}));

struct FailedFetch {
    // Becomes the test's name suffix, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    bool throttle;
    // Empty when no failure is scripted, as in the throttled case, where the limit alone refuses
    // the fetch.
    std::optional<FetchFailure> failure;
    std::vector<std::string> lines; // after "Fetching data..."; a throttle line is checked by its start
};

class FailedFetchTest : public RemoteSettingsTest, public ::testing::WithParamInterface<FailedFetch> {};

TEST_P(FailedFetchTest, LogsItsOutcomeAndChangesNoStoredKey) {
    const FailedFetch& c = GetParam();
    if (c.throttle) server.throttleLimit = 0;
    if (c.failure) server.ScriptNextFetch(*c.failure);
    Keys::AdMemoryLimit.Set(4096);
    Keys::ShowMaxAds.Set(0);
    // Lines are checked by count and position, so anything logged during setup has to go first.
    Log::ClearCaptured();
    Fetch();

    std::vector<std::string> lines = Lines();
    // Must stop the test on a mismatch, because the loop below indexes lines by the expected
    // count.
    ASSERT_EQ(lines.size(), c.lines.size() + 1) << (lines.empty() ? "" : lines.back());
    EXPECT_EQ(lines[0], "Fetching data...");
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    for (std::size_t i = 0; i < c.lines.size(); ++i)
        EXPECT_EQ(lines[i + 1].rfind(c.lines[i], 0), 0u) << lines[i + 1];
    EXPECT_EQ(Keys::AdMemoryLimit.Get(), 4096);
    EXPECT_EQ(Keys::ShowMaxAds.Get(), 0);
    // Asks for existence because Get() could return a fallback and hide whether anything was
    // written.
    for (const Keys::StoredInt& key : {Keys::LevelPerAd, Keys::InGameAd, Keys::Internet_Must, Keys::Game_Setting})
        EXPECT_FALSE(key.Exists()) << key.name;
    EXPECT_FALSE(platform::KeyStore().HasKey(Keys::Note_title.name));
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, FailedFetchTest,
    ::testing::Values(
        FailedFetch{"Throttled", true, std::nullopt, {"Fetch encountered an error.", "Fetch throttled until 20"}},
        FailedFetch{"ServerError",
                    false,
                    FetchFailure::Error,
                    {"Fetch encountered an error.", "Fetch failed for unknown reason"}},
        FailedFetch{"Cancelled", false, FetchFailure::Cancel, {"Fetch canceled."}}),
    [](const ::testing::TestParamInfo<FailedFetch>& param) { return std::string(param.param.name); });

TEST_F(RemoteSettingsTest, AFetchStartedOnAWorkerThreadRunsOnTheMainThread) {
    std::thread worker([] { RemoteSettings::FetchDataAsync(); });
    worker.join();
    // No frame has run since the worker finished, so the call must have been queued, not carried
    // out on that thread.
    EXPECT_FALSE(Logged("Fetching data..."));
    runtime.RunFrames(6);
    EXPECT_TRUE(Logged("Fetching data..."));
    EXPECT_EQ(Keys::AdMemoryLimit.Get(), 2048);
}

TEST_F(RemoteSettingsTest, ASecondObjectRemovesItselfAndTheFirstKeepsTheStoredStartingValues) {
    Keys::Note_title.Set("Stored title");
    GameObject::Create("Splash again").AddComponent<RemoteSettings>();
    // Lets the second object's removal take effect before the lookup by name.
    runtime.RunFrames(1);
    ASSERT_TRUE(RemoteSettings::Instance);
    EXPECT_EQ(RemoteSettings::Instance->gameObject().Name(), "RemoteSettings");
    EXPECT_EQ(GameObject::Find("Splash again"), nullptr);
    // The key was changed after SetUp created the first object, so seeing "Stored title" here
    // would mean the values had been read again.
    EXPECT_EQ(RemoteSettings::Instance->Notification_Title, "Frimblo");
    // No fetch has run, so this and the next value differ from the server's 6 and 1.
    EXPECT_EQ(RemoteSettings::Instance->NotificationTime, 24);
    EXPECT_EQ(RemoteSettings::Instance->gameSetting, 2);
}

} // namespace
