/*
 * Exercises the path of a remote value: a source is set, a fetch brings its document in, and a
 * separate activation makes the values readable. The client answers through callbacks, so the
 * fixture's Fetch and Activate run frames of the Runtime until the answer is there and hand it
 * back as a plain result. Sources range from documents in memory and files to a local HTTP server
 * run on a second thread. The tests also cover defaults, conversions, throttling, overlapping
 * fetches and the rule that a failed fetch leaves the values alone.
 */
#include "platform/Runtime.h"
#include "platform/services/remote/RemoteConfigClient.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

namespace platform {
namespace {

using nlohmann::json;

class RemoteConfigTest : public ::testing::Test {
protected:
    // Fetches and waits for the answer in game time; the network, if any, is waited for first.
    FetchTaskResult Fetch(double cacheExpiration = 0) {
        std::optional<FetchTaskResult> result;
        config.FetchAsync(cacheExpiration, [&](const FetchTaskResult& r) { result = r; });
        // The callback has to come from a later frame; a result that is already here was delivered
        // from within FetchAsync.
        EXPECT_FALSE(result) << "answered inside the call";
        // Frames can run through the 12 game seconds below faster than a real server answers, so
        // skipping this wait could end in a false "no answer".
        config.WaitForNetwork();
        EXPECT_TRUE(runtime.RunUntil([&] { return result.has_value(); }, 12.0));
        // If no answer came, the check above has already failed the test; the stand-by result
        // spares the caller an empty optional.
        return result.value_or(FetchTaskResult{FetchTaskStatus::Canceled, "no answer"});
    }
    bool Activate() {
        std::optional<bool> changed;
        config.ActivateAsync([&](bool c) { changed = c; });
        EXPECT_TRUE(runtime.RunUntil([&] { return changed.has_value(); }, 1.0));
        // False means that nothing changed, or that no answer came, in which case the check above
        // has failed as well.
        return changed.value_or(false);
    }
    std::int64_t Long(const char* key) { return config.GetValue(key).LongValue(); }

    Runtime runtime;
    // Keep this below runtime: members are initialised in order, so the client is asked for when
    // the Runtime already exists.
    RemoteConfigClient& config = RemoteConfigControl();
};

TEST_F(RemoteConfigTest, FetchedValuesBecomeReadableWithTheirTypesOnlyOnceActivated) {
    // Big is 2^32 + 1, too wide for 32 bits, and Show_Ads_With_Version is the text "false" rather
    // than a boolean, so both depend on the conversions checked further down.
    config.UseDocument({{"AdmobMemoryLimit", 2048},
                        {"Big", 4294967297LL},
                        {"Show_Max_Ads", true},
                        {"Show_Ads_With_Version", "false"},
                        {"Notification_Title", "Donuts!"},
                        {"Ratio", 0.25}});
    const FetchTaskResult result = Fetch();
    EXPECT_TRUE(result.IsCompleted());
    const ConfigInfo info = config.Info();
    EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Success);
    // Fetch stops running frames once the answer is in, so the clock still shows the moment of the
    // fetch; frames run in between could move it on.
    EXPECT_EQ(info.fetchTime, config.ToConfigTime(runtime.clock().time));
    EXPECT_EQ(config.GetValue("Notification_Title").Source(), ConfigValueSource::Static); // fetched, not active

    EXPECT_TRUE(Activate());
    EXPECT_FALSE(Activate()); // nothing newer to activate
    EXPECT_EQ(Long("AdmobMemoryLimit"), 2048);
    EXPECT_EQ(static_cast<std::int32_t>(Long("Big")), 1); // the caller keeps the low 32 bits
    EXPECT_TRUE(config.GetValue("Show_Max_Ads").BooleanValue());
    EXPECT_FALSE(config.GetValue("Show_Ads_With_Version").BooleanValue());
    EXPECT_EQ(config.GetValue("Notification_Title").StringValue(), "Donuts!");
    EXPECT_DOUBLE_EQ(config.GetValue("Ratio").DoubleValue(), 0.25);
    EXPECT_EQ(config.GetValue("Ratio").Source(), ConfigValueSource::Remote);
}

TEST_F(RemoteConfigTest, MissingKeysReadAsDefaultsElseStaticValues) {
    config.UseDocument({{"config_test_string", "x"}, {"LevelPerAd", 3}});
    config.SetDefaults({{"LevelPerAd", 1}, {"Notification_Time", 24}});
    // The document already holds 3, but nothing has been fetched, so the default is what can be
    // read.
    EXPECT_EQ(Long("LevelPerAd"), 1);
    Fetch();
    Activate();

    EXPECT_EQ(Long("LevelPerAd"), 3);
    EXPECT_EQ(Long("Notification_Time"), 24);
    EXPECT_EQ(config.GetValue("Notification_Time").Source(), ConfigValueSource::Default);
    const ConfigValue missing = config.GetValue("Nowhere");
    EXPECT_EQ(missing.Source(), ConfigValueSource::Static);
    EXPECT_EQ(missing.LongValue(), 0);
    EXPECT_FALSE(missing.BooleanValue());
    EXPECT_EQ(missing.StringValue(), "");
    // Remote and default keys are merged: LevelPerAd is in both and appears once. The order is by
    // character code, which puts capitals before the lower-case "config_test_string".
    EXPECT_EQ(config.Keys(), (std::vector<std::string>{"LevelPerAd", "Notification_Time", "config_test_string"}));
    EXPECT_EQ(config.KeysByPrefix("config_test_s"), std::vector<std::string>{"config_test_string"});
}

// Each row is read through all four getters, so the table also fixes what an unsuitable getter
// returns instead of failing.
TEST(ConfigValueTest, ConvertsBetweenKinds) {
    struct Case {
        json value;
        std::int64_t asLong;
        double asDouble;
        bool asBool;
        std::string asString;
    };
    // Truth depends on the kind: the texts "TRUE" and "1" are true and the text "42" is not, while
    // the number -7 is true for being non-zero. As a long, 2.9 loses its fraction and gives 2, and
    // 2^64 - 1 keeps its bits, which read as -1 when signed.
    const Case cases[] = {
        {"42", 42, 42.0, false, "42"},
        {"12abc", 0, 0.0, false, "12abc"}, // only a whole text is a number
        {"TRUE", 0, 0.0, true, "TRUE"},
        {"1", 1, 1.0, true, "1"},
        {2.9, 2, 2.9, true, "2.9"},
        {-7, -7, -7.0, true, "-7"},
        {18446744073709551615ULL, -1, 18446744073709551615.0, true, "18446744073709551615"},
        {"9999999999", 9999999999LL, 9999999999.0, false, "9999999999"},
        {false, 0, 0.0, false, "false"},
        {nullptr, 0, 0.0, false, ""},
    };
    for (const Case& c : cases) {
        const ConfigValue value(c.value, ConfigValueSource::Remote);
        // Names the row in a failure message, since the checks below share their lines between all
        // rows.
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(value.LongValue(), c.asLong);
        EXPECT_DOUBLE_EQ(value.DoubleValue(), c.asDouble);
        EXPECT_EQ(value.BooleanValue(), c.asBool);
        EXPECT_EQ(value.StringValue(), c.asString);
    }
}

// Each way a fetch can fail leaves the active and the fetched values as they were.
TEST(RemoteConfigFailureTest, FailedFetchChangesNoValueAndSaysWhy) {
    const auto file = std::filesystem::temp_directory_path() / "frimblo-remote-broken.json";
    // The stream is a temporary, so the text is flushed and the file closed at the end of this
    // statement, before a row reads it.
    std::ofstream(file) << "{ not json";
    struct Case {
        const char* what;
        // Runs once good values are active and just before the fetch under test, so it decides how
        // that one fetch goes wrong.
        std::function<void(RemoteConfigClient&)> arrange;
        FetchTaskStatus task;
        LastFetchStatus status;
    };
    // Two rows rest on the code around them. "throttled" allows one fetch, and the good fetch at
    // the start of the round has already used it. "slower than the timeout" sets the latency equal
    // to the timeout, so reaching the limit already counts as a failure.
    const Case cases[] = {
        {"server error", [](auto& c) { c.ScriptNextFetch(FetchFailure::Error); }, FetchTaskStatus::Faulted,
         LastFetchStatus::FailureError},
        {"timeout", [](auto& c) { c.ScriptNextFetch(FetchFailure::Timeout); }, FetchTaskStatus::Faulted,
         LastFetchStatus::FailureError},
        {"slower than the timeout", [](auto& c) { c.latency = c.timeoutSeconds; }, FetchTaskStatus::Faulted,
         LastFetchStatus::FailureError},
        {"cancelled", [](auto& c) { c.ScriptNextFetch(FetchFailure::Cancel); }, FetchTaskStatus::Canceled,
         LastFetchStatus::FailureOther},
        {"no source", [](auto& c) { c.ClearSource(); }, FetchTaskStatus::Faulted, LastFetchStatus::FailureError},
        {"not JSON", [&](auto& c) { c.UseFile(file); }, FetchTaskStatus::Faulted, LastFetchStatus::FailureError},
        {"not an object",
         [](auto& c) {
             // Valid JSON, so it is the array at the root that makes the fetch fail.
             c.UseDocument(json::array({1, 2}));
         },
         FetchTaskStatus::Faulted, LastFetchStatus::FailureError},
        {"throttled", [](auto& c) { c.throttleLimit = 1; }, FetchTaskStatus::Faulted,
         LastFetchStatus::FailureThrottled},
        {"scripted throttling", [](auto& c) { c.ScriptNextFetch(FetchFailure::Throttled); }, FetchTaskStatus::Faulted,
         LastFetchStatus::FailureThrottled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own Runtime and its own good fetch, so the clock starts from 0 again,
        // which the throttling check at the end relies on.
        Runtime fresh;
        RemoteConfigClient& client = RemoteConfigControl();
        client.UseDocument({{"LevelPerAd", 2}});
        bool done = false;
        client.FetchAsync(0, [&](const FetchTaskResult&) { done = true; });
        fresh.RunUntil([&] { return done; }, 2.0);
        // An empty callback will do, as the answer is of no interest here; the frame after it lets
        // the activation take place, making 2 the active value.
        client.ActivateAsync({});
        fresh.Frame();

        // 9 is the value that would show up at the end if a failed fetch were stored after all.
        client.UseDocument({{"LevelPerAd", 9}});
        c.arrange(client);
        std::optional<FetchTaskResult> result;
        // Noted before the call, because the frames run below move the clock and a scripted
        // throttle window is counted from the ask.
        const double askedAt = platform::Time::NowPrecise();
        client.FetchAsync(0, [&](const FetchTaskResult& r) { result = r; });
        // Pending is set within the call, before any frame runs, even for a fetch that is going to
        // fail.
        EXPECT_EQ(client.Info().lastFetchStatus, LastFetchStatus::Pending);
        // Has to be an ASSERT: the checks below read through result, which is empty if no answer
        // came.
        ASSERT_TRUE(fresh.RunUntil([&] { return result.has_value(); }, 12.0));
        std::optional<bool> changed;
        client.ActivateAsync([&](bool ch) { changed = ch; });
        fresh.RunFrames(2);

        EXPECT_EQ(result->status, c.task);
        EXPECT_FALSE(result->error.empty());
        EXPECT_EQ(client.Info().lastFetchStatus, c.status);
        // An empty optional does not equal false, so this also fails if the activation never
        // answered within the two frames.
        EXPECT_EQ(changed, false);
        EXPECT_EQ(client.GetValue("LevelPerAd").LongValue(), 2);
        if (c.status == LastFetchStatus::FailureThrottled) {
            // By the limit: when the first fetch, at time 0, leaves the window; scripted: a window from the ask.
            const ConfigTime end = client.Info().throttledEndTime;
            EXPECT_TRUE(end == client.ToConfigTime(client.throttleWindowSeconds) ||
                        end == client.ToConfigTime(askedAt + client.throttleWindowSeconds));
        }
    }
    std::filesystem::remove(file);
}

// With a limit of 2 in 10 seconds, the first fetch counts as one, the cached answer as none and
// the next real fetch as two, so the one after that is refused.
TEST_F(RemoteConfigTest, ThrottleWindowReopensAndCachedAnswersDoNotCount) {
    config.UseDocument({{"k", 1}});
    config.throttleLimit = 2;
    config.throttleWindowSeconds = 10;
    EXPECT_TRUE(Fetch().IsCompleted());
    config.UseDocument({{"k", 2}});
    EXPECT_TRUE(Fetch(3600).IsCompleted()); // fresh enough: the cache answers, the server is not asked
    Activate();
    // The source says 2 by now; reading 1 proves that the second call was answered from the cache.
    EXPECT_EQ(Long("k"), 1);

    EXPECT_TRUE(Fetch().IsCompleted());
    EXPECT_TRUE(Fetch().IsFaulted());
    EXPECT_EQ(config.Info().lastFetchStatus, LastFetchStatus::FailureThrottled);
    // Both counted fetches lie in the past, so one whole window later neither of them is inside it
    // any more.
    runtime.RunSeconds(10);
    EXPECT_TRUE(Fetch().IsCompleted());
    Activate();
    EXPECT_EQ(Long("k"), 2);
}

// Two fetches under way: the status belongs to the latest call, and an older answer never replaces a newer one.
TEST_F(RemoteConfigTest, LatestFetchCallDecidesStatusAndValues) {
    std::vector<int> order;
    config.latency = 0.5;
    config.UseDocument({{"k", 1}});
    config.FetchAsync(0, [&](const FetchTaskResult&) { order.push_back(1); });
    // Each call keeps the latency it was made with: the first is due after 0.5 seconds and the
    // second after 0.1, so the later call answers first.
    config.latency = 0.1;
    config.UseDocument({{"k", 2}});
    config.FetchAsync(0, [&](const FetchTaskResult&) { order.push_back(2); });
    // Stops between the two answers, when the older fetch is still under way but the latest call
    // has succeeded.
    runtime.RunUntil([&] { return order.size() == 1; }, 1.0);
    EXPECT_EQ(config.Info().lastFetchStatus, LastFetchStatus::Success);
    runtime.RunUntil([&] { return order.size() == 2; }, 1.0);
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    // By now the older answer has arrived as well; had it replaced the newer one, k would read 1.
    Activate();
    EXPECT_EQ(Long("k"), 2);

    // The other way round, the first answer leaves the newer call pending.
    config.latency = 0.1;
    config.FetchAsync(0, [&](const FetchTaskResult&) { order.push_back(3); });
    config.latency = 0.5;
    config.FetchAsync(0, [&](const FetchTaskResult&) { order.push_back(4); });
    // Stops after about 0.1 seconds, with the latest call not due before 0.5.
    runtime.RunUntil([&] { return order.size() == 3; }, 1.0);
    EXPECT_EQ(config.Info().lastFetchStatus, LastFetchStatus::Pending);
}

TEST_F(RemoteConfigTest, FileSourceIsReadAgainAtEveryFetch) {
    const auto file = std::filesystem::temp_directory_path() / "frimblo-remote-config.json";
    std::ofstream(file) << R"({"Internet_Must": 0})";
    config.UseSource(file.string());
    Fetch();
    Activate();
    EXPECT_EQ(Long("Internet_Must"), 0);
    // Opening the stream empties the file first, so the new text replaces the old. The source is
    // not set again: the next fetch has to go back to the file by itself.
    std::ofstream(file) << R"({"Internet_Must": 1})";
    Fetch();
    Activate();
    EXPECT_EQ(Long("Internet_Must"), 1);
    std::filesystem::remove(file);
    // With the file gone the fetch fails, so no remembered copy of its text stands in for it.
    EXPECT_TRUE(Fetch().IsFaulted());
}

TEST_F(RemoteConfigTest, FetchRequestedOffTheMainThreadRunsOnIt) {
    config.UseDocument({{"k", 5}});
    // A default-constructed id belongs to no thread, so it serves as "not answered yet" in the
    // wait below.
    std::thread::id answeredOn;
    std::atomic<bool> posted = false;
    std::thread worker([&] {
        config.FetchAsync(0, [&](const FetchTaskResult&) { answeredOn = std::this_thread::get_id(); });
        posted = true;
    });
    // Joining before any frame runs means that the worker and the main thread do not use the
    // client at the same time, and that answeredOn is written and read on the main thread when the
    // rule holds.
    worker.join();
    ASSERT_TRUE(posted);
    runtime.RunUntil([&] { return answeredOn != std::thread::id(); }, 2.0);
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
}

// A configuration server on 127.0.0.1, stopped at the end of each test.
class HttpRemoteConfigTest : public RemoteConfigTest {
protected:
    void SetUp() override {
        server.Get("/config", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"({"InGame_Ads": 1, "Version_Number": "0.1.0"})", "application/json");
        });
        server.Get("/broken", [](const httplib::Request&, httplib::Response& response) { response.status = 500; });
        server.Get("/text", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("hello", "text/plain");
        });
        // Waits at most 200 times 10 ms, about 2 seconds, and less once TearDown sets release.
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            // Held until the test has seen the client give up, so that no test waits long.
            for (int i = 0; i < 200 && !release; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            response.set_content("{}", "application/json");
        });
        // Bound here rather than on the thread, so that the port number is known before a test
        // builds its first URL.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    // The order matters: release lets a waiting /slow handler return, stop makes the listening
    // call end, and then the join can finish. A std::thread destroyed while still joinable would
    // end the program.
    void TearDown() override {
        release = true;
        server.stop();
        thread.join();
    }
    std::string Url(const char* path) { return "http://127.0.0.1:" + std::to_string(port) + path; }

    httplib::Server server;
    std::thread thread;
    // Atomic because the test's thread sets it while a server thread polls it.
    std::atomic<bool> release = false;
    int port = 0;
};

TEST_F(HttpRemoteConfigTest, FetchesTheDocumentFromTheServer) {
    config.UseHttp({Url("/config?app=frimblo#top"), 2.0}); // the fragment stays local
    EXPECT_TRUE(Fetch().IsCompleted());
    EXPECT_TRUE(Activate());
    EXPECT_EQ(Long("InGame_Ads"), 1);
    EXPECT_EQ(config.GetValue("Version_Number").StringValue(), "0.1.0");
}

TEST_F(HttpRemoteConfigTest, BadAnswersAndTimeoutsFailWithoutChangingValues) {
    config.UseDocument({{"InGame_Ads", 7}});
    Fetch();
    Activate();
    // Three ways to fail: an error status, a good status with a body that is not JSON, and an
    // answer held back longer than the 0.2 seconds allowed below.
    for (const char* path : {"/broken", "/text", "/slow"}) {
        SCOPED_TRACE(path);
        config.UseHttp({Url(path), 0.2});
        const FetchTaskResult result = Fetch();
        EXPECT_TRUE(result.IsFaulted());
        EXPECT_EQ(config.Info().lastFetchStatus, LastFetchStatus::FailureError);
        EXPECT_FALSE(Activate());
        EXPECT_EQ(Long("InGame_Ads"), 7);
    }
}

TEST(HttpConfigSettingsTest, UnusableUrlsAreRefusedAtOnce) {
    Runtime runtime;
    // A well-formed https address is refused too, not just a foreign scheme or a missing host, and
    // the exception comes from UseHttp itself, before any fetch.
    for (const char* url : {"https://example.test/config", "ftp://host/x", "http://", ""})
        EXPECT_THROW(RemoteConfigControl().UseHttp({url, 1.0}), std::invalid_argument) << url;
    // The address has an accepted form, so the timeout of 0 is what gets refused; nothing is
    // contacted, so no server is needed.
    EXPECT_THROW(RemoteConfigControl().UseHttp({"http://127.0.0.1:1/x", 0}), std::invalid_argument);
}

} // namespace
} // namespace platform
