#include "app/DesktopWindow.h"

#include "app/DesktopAudio.h"
#include "app/DesktopDrawer.h"
#include "app/DesktopFrameStats.h"
#include "app/DesktopInput.h"
#include "app/DesktopScreenshots.h"
#include "platform/Application.h"
#include "platform/Guard.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/input/Input.h"
#include "render/SceneRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>

using namespace platform;

namespace {

using Seconds = std::chrono::duration<double>;
using SteadyClock = std::chrono::steady_clock;

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr int kDefaultFrameRate = 60;

class DesktopError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

bool HasDisplay() {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

// SDL's video, one window and its GL context, current on this thread for the window's life.
class SdlWindow {
public:
    // Asks for a back buffer with `samples` per pixel; where the driver has none, the renderer multisamples on its
    // own. With render::kAutomaticSamples the back buffer has one, and the renderer decides once it knows the GL
    // (a second context to learn that would cost more start-up time than the frame it saves).
    SdlWindow(bool offscreen, int samples) {
        if (offscreen)
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        else if (!HasDisplay())
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen"); // a driver named in the environment still wins
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            throw DesktopError(fmt::format("no video: {}", SDL_GetError()));
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        if (samples > 1 && !Open(samples)) Close(false);
        if (!window_ && !Open(1)) Fail(window_ ? "no OpenGL 3.3 core context" : "no window");
        Log::Info("Window on the \"{}\" video driver", SDL_GetCurrentVideoDriver());
    }
    ~SdlWindow() { Close(); }
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    WindowGeometry Geometry() const {
        WindowGeometry g;
        SDL_GetWindowSize(window_, &g.windowWidth, &g.windowHeight);
        SDL_GL_GetDrawableSize(window_, &g.drawableWidth, &g.drawableHeight);
        return g;
    }
    void SetVsync(bool on) { SDL_GL_SetSwapInterval(on ? 1 : 0); }
    static bool OffScreen() { return std::string_view(SDL_GetCurrentVideoDriver()) == "offscreen"; }
    void Swap() { SDL_GL_SwapWindow(window_); }

private:
    // The window and its context with this many samples per pixel (1: a plain back buffer).
    bool Open(int samples) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 1 ? samples : 0);
        window_ = SDL_CreateWindow("Frimblo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window_) context_ = SDL_GL_CreateContext(window_);
        return context_ != nullptr;
    }
    [[noreturn]] void Fail(const char* what) {
        const std::string reason = SDL_GetError();
        Close();
        throw DesktopError(fmt::format("{}: {}", what, reason));
    }
    void Close(bool quitVideo = true) {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        context_ = nullptr;
        window_ = nullptr;
        if (quitVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

// What a run keeps beyond its Runtime: the shots still to take and the frame times.
struct DesktopRun {
    std::vector<PlannedShot> shots;
    DesktopFrameStats stats;
    bool frameStats = false;
    bool scripted = false; // a scenario drives the frames: no player input, no quitting after the shots
    bool writeFailed = false;
    double endTime = 0.0;

    bool WantsLastFrame() const {
        return std::any_of(shots.begin(), shots.end(), [](const PlannedShot& s) { return !s.seconds && !s.taken; });
    }
    bool TimedShotsLeft() const {
        return std::any_of(shots.begin(), shots.end(), [](const PlannedShot& s) { return s.seconds && !s.taken; });
    }
};

// Draws each frame of the Runtime it belongs to at the render step, takes the shots that are due and swaps.
class DesktopView : public RuntimeSystem {
public:
    DesktopView(SdlWindow& window, DesktopRun& run, int samples, double renderScale)
        : window_(window), run_(run), drawer_(MakeSceneDrawer(samples, renderScale)) {
        ApplySize();
        frameStart_ = SteadyClock::now();
    }
    ~DesktopView() override {
        for (PlannedShot& shot : run_.shots)
            if (!shot.seconds && !shot.taken && !lastFrame_.empty()) Write(shot, lastFrame_);
    }

    // Between frames: quitting, resizing, coming back from the background, and (when the player plays) input.
    void PumpEvents() {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            Handle(event);
    }
    void MarkFrameStart() { frameStart_ = SteadyClock::now(); }
    void OpenAudioAfterFirstFrame() { audioDue_ = true; }

    void Render() override {
        const auto start = SteadyClock::now();
        if (run_.scripted) PumpEvents();
        const WindowGeometry g = window_.Geometry();
        drawer_->Draw(g.drawableWidth, g.drawableHeight);
        if (run_.frameStats) {
            run_.stats.AddTriangles(drawer_->LastTriangles());
            run_.stats.AddRenderScale(drawer_->RenderScale());
        }
        TakeDueShots(g.drawableWidth, g.drawableHeight);
        window_.Swap();
        drawer_->EndFrame(run_.frameStats);
        renderSeconds_ = Seconds(SteadyClock::now() - start).count();
        run_.endTime = Time::NowPrecise();
        // Opening the sound card can take a few hundred milliseconds: after the first frame is on screen.
        if (std::exchange(audioDue_, false)) InstallDesktopAudio();
        if (!run_.scripted && !run_.shots.empty() && !run_.TimedShotsLeft() && !run_.WantsLastFrame())
            Runtime::Current().Quit();
    }

    void EndFrame() override {
        const auto now = SteadyClock::now();
        if (run_.frameStats)
            run_.stats.Add(std::max(Seconds(now - frameStart_).count() - renderSeconds_, 0.0), renderSeconds_);
        renderSeconds_ = 0.0;
        frameStart_ = now;
    }

private:
    void Handle(const SDL_Event& event) {
        switch (event.type) {
        case SDL_QUIT:
            Runtime::Current().Quit();
            return;
        case SDL_APP_WILLENTERFOREGROUND:
            return ReturnFromBackground();
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) ApplySize();
            if (event.window.event == SDL_WINDOWEVENT_RESTORED) ReturnFromBackground();
            return;
        default:
            if (!run_.scripted) input_.Feed(event, Input::Get());
        }
    }
    void ReturnFromBackground() {
        if (!run_.scripted) Application::RaiseReturnFromBackground();
    }
    // The UI scales from its reference resolution to the drawable size.
    void ApplySize() {
        const WindowGeometry g = window_.Geometry();
        input_.SetGeometry(g);
        Screen::SetSize(g.drawableWidth, g.drawableHeight);
    }

    void TakeDueShots(int width, int height) {
        const double now = Time::NowPrecise() + 1e-6;
        std::vector<std::uint8_t> pixels;
        for (PlannedShot& shot : run_.shots) {
            if (shot.taken || !shot.seconds || *shot.seconds > now) continue;
            if (pixels.empty()) pixels = drawer_->ReadPixels(width, height);
            Write(shot, pixels, width, height);
        }
        if (run_.WantsLastFrame()) {
            lastFrame_ = pixels.empty() ? drawer_->ReadPixels(width, height) : std::move(pixels);
            lastWidth_ = width;
            lastHeight_ = height;
        }
    }
    void Write(PlannedShot& shot, const std::vector<std::uint8_t>& pixels) {
        Write(shot, pixels, lastWidth_, lastHeight_);
    }
    void Write(PlannedShot& shot, const std::vector<std::uint8_t>& pixels, int width, int height) {
        shot.taken = true;
        // Told on stderr, not in the game's log, so that a scenario's reports are the same drawn or not.
        const bool written = WriteScreenshot(shot.file, width, height, pixels);
        std::cerr << fmt::format("frimblo: screenshot {} {} at {:.2f} s\n", shot.file.string(),
                                 written ? "taken" : "could not be written", Time::NowPrecise());
        run_.writeFailed = run_.writeFailed || !written;
    }

    SdlWindow& window_;
    DesktopRun& run_;
    std::unique_ptr<DesktopDrawer> drawer_;
    DesktopInput input_;
    SteadyClock::time_point frameStart_;
    double renderSeconds_ = 0.0;
    bool audioDue_ = false;
    std::vector<std::uint8_t> lastFrame_; // kept only while the last frame is to be a shot
    int lastWidth_ = 0, lastHeight_ = 0;
};

// Sleeps off what is left of the frame at the game's target rate (a swap without vsync returns at once).
void Pace(SteadyClock::time_point frameStart) {
    const int rate = Application::TargetFrameRate() > 0 ? Application::TargetFrameRate() : kDefaultFrameRate;
    const auto period = std::chrono::duration_cast<SteadyClock::duration>(Seconds(1.0 / rate));
    std::this_thread::sleep_until(frameStart + period);
}

void Play(LaunchSettings launch, DesktopView*& view) {
    launch.realFrameTime = true;
    GameSession session(launch);
    if (!view) throw std::logic_error("the game session did not call the window's hook");
    Runtime& runtime = session.runtime();
    while (!runtime.QuitRequested()) {
        const auto frameStart = SteadyClock::now();
        view->PumpEvents();
        view->MarkFrameStart();
        runtime.Frame();
        Pace(frameStart);
    }
    // The session's end closes the store normally: nothing written is lost.
}

// Shots asked for and not taken, and the frame times.
int Finish(const DesktopRun& run, int code) {
    bool missing = false;
    for (const PlannedShot& shot : run.shots) {
        if (shot.taken) continue;
        missing = true;
        if (shot.seconds)
            std::cerr << fmt::format("frimblo: no screenshot at {:g} s: the run ended at {:.2f} s\n", *shot.seconds,
                                     run.endTime);
        else
            std::cerr << "frimblo: no frame was drawn for the screenshot\n";
    }
    if (run.frameStats) (run.scripted ? std::cerr : std::cout) << run.stats.Describe() << std::flush;
    if (code != 0) return code;
    return missing || run.writeFailed ? kExitDesktopFailed : 0;
}

} // namespace

int RunDesktop(const DesktopOptions& options) {
    DesktopRun run;
    run.shots = PlanScreenshots(options.screenshot, options.screenshotAt);
    run.frameStats = options.frameStats;
    run.scripted = static_cast<bool>(options.runScenario);
    int code = 0;
    try {
        SdlWindow window(options.offscreen, options.samples);
        window.SetVsync(!run.scripted);
        // Nobody can play or close a window nobody sees: without a display, play only up to a timed shot.
        if (!run.scripted && !options.offscreen && SdlWindow::OffScreen() && !run.TimedShotsLeft())
            throw DesktopError("there is no display to play on: run with --headless, --scenario FILE, or "
                               "--screenshot FILE --screenshot-at SECONDS");
        DesktopView* view = nullptr;
        LaunchSettings launch = options.launch;
        launch.frontEnd = [&, outer = options.launch.frontEnd](Runtime& runtime) {
            view = &runtime.AddSystem<DesktopView>(window, run, options.samples, options.renderScale);
            // A scenario runs faster than real time: its sound stays in the silent recording.
            if (!run.scripted) view->OpenAudioAfterFirstFrame();
            if (outer) outer(runtime);
        };
        if (run.scripted)
            code = options.runScenario(launch);
        else
            Play(launch, view);
    } catch (const std::exception& e) {
        std::cerr << "frimblo: " << e.what() << '\n';
        return kExitDesktopFailed;
    }
    return Finish(run, code);
}
