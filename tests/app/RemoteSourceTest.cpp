/*
 * Covers where the remote settings come from and what a launch does with them. The first tests
 * check the choice of source and the keys of the shipped sample; the others start a GameSession on
 * a source and run it until the log shows how the fetch ended, then read the stored keys. The
 * fixture gives each test a scratch directory and a store that is not on disk.
 */
#include "app/GameSession.h"
#include "data/RemoteKeys.h"
#include "data/StoredKeys.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Runtime.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

using namespace platform;

namespace {

namespace fs = std::filesystem;

// Matches the start of a line only, so text that follows the given words does not matter.
bool Logged(const std::string& start) {
    for (const LogLine& line : Log::Captured())
        if (line.text.starts_with(start)) return true;
    return false;
}

struct RemoteSourceTest : ::testing::Test {
    void SetUp() override {
        dir = fs::temp_directory_path() / ("frimblo-remote-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        launch.dataDir = dir;
        launch.logFile = dir / "log.txt";
        launch.diskStore = false;
    }
    void TearDown() override {
        // Runs even when a test stops at a failed assertion, so the variable cannot leak into the
        // next test.
        unsetenv(kRemoteSourceVariable);
        fs::remove_all(dir);
    }
    fs::path dir;
    LaunchSettings launch;
};

TEST_F(RemoteSourceTest, TheOptionWinsThenTheEnvironmentThenTheShippedSample) {
    // A value inherited from the shell would otherwise win over the sample.
    unsetenv(kRemoteSourceVariable);
    EXPECT_EQ(ChooseRemoteSource(std::nullopt), SampleRemoteSettings().string());
    EXPECT_TRUE(fs::is_regular_file(SampleRemoteSettings()));
    setenv(kRemoteSourceVariable, "http://127.0.0.1:8080/remote.json", 1);
    EXPECT_EQ(ChooseRemoteSource(std::nullopt), "http://127.0.0.1:8080/remote.json");
    EXPECT_EQ(ChooseRemoteSource(std::string("mine.json")), "mine.json");
    // An empty variable counts as not set.
    setenv(kRemoteSourceVariable, "", 1);
    EXPECT_EQ(ChooseRemoteSource(std::nullopt), SampleRemoteSettings().string());
}

TEST_F(RemoteSourceTest, TheSampleHoldsEveryRemoteKeyAndNothingElse) {
    const std::optional<std::string> text = ReadTextFile(SampleRemoteSettings());
    ASSERT_TRUE(text);
    const nlohmann::json sample = nlohmann::json::parse(*text);
    ASSERT_TRUE(sample.is_object());
    // Equal sizes together with the look-ups below rule out extra keys: an object with all the
    // listed keys and one more would fail here.
    EXPECT_EQ(sample.size(), RemoteKeys::All.size());
    for (std::string_view key : RemoteKeys::All)
        EXPECT_TRUE(sample.contains(key)) << key;
}

// A fresh start on the shipped sample fetches, activates and writes every remote key's stored key at the
// value its readers would fall back to, so the sample changes nothing the game does.
TEST_F(RemoteSourceTest, AFreshStartOnTheSampleFetchesActivatesAndStoresTheDefaults) {
    launch.remoteSource = SampleRemoteSettings().string();
    GameSession session(launch);
    ASSERT_TRUE(session.runtime().RunUntil([] { return Logged("Remote data loaded and ready"); }, 10.0));
    EXPECT_TRUE(Logged("Fetch completed successfully!"));
    EXPECT_FALSE(Logged("Fetch encountered an error."));
    const Keys::StoredInt ints[] = {Keys::AdMemoryLimit, Keys::LevelPerAd,  Keys::Internet_Must,     Keys::InGameAd,
                                    Keys::Game_Setting,  Keys::Move_Camera, Keys::Notification_Time, Keys::ShowMaxAds};
    for (const Keys::StoredInt& key : ints) {
        // Equality alone would prove little, since a key that was never written also reads as its
        // fallback.
        EXPECT_TRUE(KeyStore().HasKey(key.name)) << key.name;
        EXPECT_EQ(key.Get(), key.fallback) << key.name;
    }
    for (const Keys::StoredText& key : {Keys::Note_title, Keys::Note_desc, Keys::Version_Number}) {
        EXPECT_TRUE(KeyStore().HasKey(key.name)) << key.name;
        EXPECT_EQ(key.Get(), key.fallback) << key.name;
    }
}

// The fetch fails as any failed fetch does, the stored values stay, and one warning says which file and why.
TEST_F(RemoteSourceTest, AHostileDocumentFailsTheFetchNamingTheFileAndTheLimit) {
    const fs::path file = dir / "deep.json";
    // The brackets are balanced, so only the depth of 150,000 arrays, far over the limit of 64,
    // makes the document fail.
    std::ofstream(file) << "{\"LevelPerAd\": " << std::string(150000, '[') << std::string(150000, ']') << "}";
    launch.remoteSource = file.string();
    // The seed uses the same key as the document, so reading 3 afterwards shows that the failed
    // fetch left it alone.
    launch.storeSeed = {{"LevelPerAd", 3}};
    GameSession session(launch);
    ASSERT_TRUE(session.runtime().RunUntil([] { return Logged("Fetch failed for unknown reason"); }, 10.0));
    EXPECT_EQ(Keys::LevelPerAd.Get(), 3);
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Warning, file.string() + " is not valid JSON: nested deeper than 64"));
}

TEST_F(RemoteSourceTest, ASourceThatCannotBeFetchedStopsTheLaunchNamingIt) {
    launch.remoteSource = "https://example.invalid/remote.json";
    try {
        // The source is refused in the constructor, before any frame runs.
        GameSession session(launch);
        FAIL() << "the launch went on";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("https://example.invalid/remote.json"), std::string::npos) << e.what();
    }
}

} // namespace
