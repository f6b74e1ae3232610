// frimblo: the game's entry point. Until the game scenes exist this runs the engine's headless demo: a small
// scene of spinning objects with a timed sequence, for a given number of frames.

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/SqliteStore.h"

#include <CLI/CLI.hpp>

#include <cstdio>

namespace {

using namespace platform;

class Spinner : public Component {
public:
    void Update() override { transform().Rotate({0.0f, 90.0f * Time::DeltaTime(), 0.0f}); }
};

class Counter : public Component {
public:
    int ticks = 0;
    void Start() override { StartSequence("Count", Count()); }
    Sequence Count() {
        while (true) {
            co_await Wait(1.0f);
            ++ticks;
            Store().SetInt("DemoTicks", Store().GetInt("DemoTicks", 0) + 1);
        }
    }
};

void BuildDemoScene() {
    GameObject& root = GameObject::Create("Demo");
    root.AddComponent<Counter>();
    for (int i = 0; i < 5; ++i) {
        GameObject& spinner = GameObject::Create("Spinner " + std::to_string(i), &root.transform());
        spinner.transform().SetLocalPosition({static_cast<float>(i) * 2.0f, 0.0f, 0.0f});
        spinner.AddComponent<Spinner>();
    }
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Frimblo"};
    bool headless = false;
    int autoplay = 0;
    double seconds = 3.0;
    std::string dataDir = Runtime::DefaultDataDir().string();
    app.add_flag("--headless", headless, "Run without a window");
    app.add_option("--autoplay", autoplay, "Levels for the autopilot to play");
    app.add_option("--seconds", seconds, "Seconds of game time to run the demo");
    app.add_option("--data-dir", dataDir, "Folder of the save file");
    CLI11_PARSE(app, argc, argv);

    RuntimeOptions options;
    options.dataDir = dataDir;
    options.store = std::make_unique<SqliteStore>(std::filesystem::path(dataDir) / "store.db");
    Runtime runtime(std::move(options));
    runtime.scenes().AddScene("demo", BuildDemoScene);
    runtime.scenes().LoadScene(0);
    runtime.RunSeconds(seconds);

    auto* counter = FindObjectOfType<Counter>();
    std::printf("Ran %lld frames (%.2f s): %zu objects, %d ticks this run, %d ticks stored in %s\n",
                static_cast<long long>(Time::FrameCount()), Time::NowPrecise(), runtime.world().ObjectCount(),
                counter ? counter->ticks : 0, Store().GetInt("DemoTicks", 0), dataDir.c_str());
    if (autoplay > 0) std::printf("The autopilot needs the game scenes, which are not built yet.\n");
    return 0;
}
