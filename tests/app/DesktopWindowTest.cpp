/*
 * Calls RunDesktop with its window off screen and checks what it leaves behind: PNG files, an exit
 * code and stored keys. The fixture makes a scratch directory for the process and fills in the
 * shared launch settings; each test then adds its own shots, scenario or front end before the
 * call. Files are looked at after RunDesktop has returned, since the shots and the store are
 * judged by their state at the end of a run.
 */
#include "app/DesktopWindow.h"
#include "app/ScenarioRunner.h"
#include "platform/Runtime.h"
#include "platform/SqliteStore.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace platform;

namespace {

namespace fs = std::filesystem;

bool IsPng(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char signature[8] = {};
    in.read(signature, sizeof signature);
    // Bytes 1 to 3 of a PNG signature spell the name. A missing file, or one shorter than 8 bytes,
    // leaves the stream failed and gives false.
    return in && std::string(signature + 1, 3) == "PNG";
}

class DesktopWindowRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("frimblo-desktop-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        options.offscreen = true;
        options.launch.dataDir = dir;
        options.launch.logFile = dir / "log.txt";
        options.launch.diskStore = false;
        options.launch.start = ScenarioStart::Game;
    }
    void TearDown() override {
        unsetenv("SDL_AUDIODRIVER");
        fs::remove_all(dir);
    }

    fs::path dir;
    DesktopOptions options;
};

// A scripted run draws every frame it runs: each shot lands at its game time, named by its seconds.
TEST_F(DesktopWindowRun, ScenarioFramesBecomeScreenshotsOffScreen) {
    options.screenshot = dir / "shots" / "run.png";
    options.screenshotAt = {0.1, 0.5};
    int frames = 0;
    options.runScenario = [&](const LaunchSettings& launch) {
        GameSession session(launch);
        // Neither shot may lie beyond these 0.6 seconds, as the next test shows.
        session.runtime().RunSeconds(0.6);
        // Read while the session is still alive, because it ends with this callback.
        frames = static_cast<int>(Time::FrameCount());
        return 0;
    };
    ASSERT_EQ(RunDesktop(options), 0);
    EXPECT_GT(frames, 30);
    EXPECT_TRUE(IsPng(dir / "shots" / "run-0.1.png"));
    EXPECT_TRUE(IsPng(dir / "shots" / "run-0.5.png"));
}

TEST_F(DesktopWindowRun, AShotAfterTheScenarioEndsIsAFailure) {
    options.screenshot = dir / "late.png";
    options.screenshotAt = {30.0};
    options.runScenario = [](const LaunchSettings& launch) {
        // The scenario runs no frame, so game time never gets to 30 seconds; RunDesktop must not
        // pass on the callback's 0.
        GameSession session(launch);
        return 0;
    };
    EXPECT_EQ(RunDesktop(options), kExitDesktopFailed);
    EXPECT_FALSE(fs::exists(dir / "late.png"));
}

// Closing the window ends the loop and the store is closed normally: what the game wrote is on disk.
class CloseAfterFrames : public RuntimeSystem {
public:
    void EndFrame() override {
        // The write comes two frames before the quit event, and the exact comparisons make each
        // happen once.
        if (++frames_ == 3) KeyStore().SetInt("desktopTestKey", 42);
        if (frames_ == 5) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    }

private:
    int frames_ = 0;
};

TEST_F(DesktopWindowRun, ClosingTheWindowQuitsCleanlyAndKeepsTheStore) {
    options.launch.diskStore = true;
    options.screenshot = dir / "last.png";
    options.launch.frontEnd = [](Runtime& runtime) { runtime.AddSystem<CloseAfterFrames>(); };
    ASSERT_EQ(RunDesktop(options), 0);
    EXPECT_TRUE(IsPng(dir / "last.png"));
    // A second store opened on the file can get 42 only from disk; a lost write would give the
    // default 0.
    SqliteStore store(dir / GameSession::kStoreFileName);
    EXPECT_EQ(store.GetInt("desktopTestKey", 0), 42);
}

} // namespace
