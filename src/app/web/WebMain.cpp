// The game in a web page: a WebGL2 canvas filling the screen's safe area, played by touch, with sound through
// Web Audio and the store in the browser's local storage. The browser calls one frame per display refresh;
// a hidden page runs no frames, and coming back counts as the app's return from the background.

#include "app/GameSession.h"
#include "app/web/WebAudio.h"
#include "app/web/WebInput.h"
#include "app/web/WebStatus.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Screen.h"
#include "render/SceneRenderer.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <memory>
#include <stdexcept>

using namespace platform;

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kDataDir = "/home/web_user/frimblo"; // the log only: the store is in local storage

// Draws the running game at the render step; the browser shows the frame when the step returns.
class WebView : public RuntimeSystem {
public:
    explicit WebView(int samples) : renderer_(/*glesShaders=*/true, samples) {}
    void Render() override { renderer_.Draw(Screen::Width(), Screen::Height()); }

private:
    render::SceneRenderer renderer_;
};

class FrameRateMeter {
public:
    // A frame that started at `startMs` has just ended at `nowMs`.
    void Add(double startMs, double nowMs) {
        ++rate_.frames;
        ++framesInWindow_;
        busyMs_ += nowMs - startMs;
        if (windowStart_ < 0) windowStart_ = startMs;
        if (nowMs - windowStart_ < 1000.0) return;
        rate_.framesPerSecond = framesInWindow_ * 1000.0 / (nowMs - windowStart_);
        rate_.frameMs = busyMs_ / framesInWindow_;
        Restart();
        windowStart_ = nowMs;
    }
    void Restart() {
        framesInWindow_ = 0;
        busyMs_ = 0.0;
        windowStart_ = -1.0;
    }
    const WebCounters& Rate() const { return rate_; }

private:
    WebCounters rate_;
    int framesInWindow_ = 0;
    double busyMs_ = 0.0;
    double windowStart_ = -1.0;
};

struct WebGame {
    std::unique_ptr<GameSession> session;
    std::unique_ptr<WebInput> input; // listens to the session's Input: goes first
    CanvasGeometry geometry;
    FrameRateMeter meter;
    WebStatus status;
    long returns = 0;

    ~WebGame() {
        input.reset();
        session.reset();
    }
};

WebGame* game = nullptr;

// The canvas's own multisampling where it is worth it; the renderer adds its own only where the browser gave
// fewer samples. Returns the samples the frames are to have.
int MakeGlContext() {
    // Multisampling costs more than it shows on a dense screen, where edges are small already.
    const bool antialias = emscripten_get_device_pixel_ratio() < 2.0;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = antialias ? EM_TRUE : EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (context <= 0) throw std::runtime_error("this browser cannot draw the game: it has no WebGL2");
    emscripten_webgl_make_context_current(context);
    return antialias ? render::kDefaultSamples : 1;
}

// The canvas's drawing buffer follows its size on the page (the safe area, set by the page's style) times the
// device's pixel ratio, so the game draws at the screen's own resolution.
void FitCanvas(WebGame& g) {
    CanvasGeometry fitted;
    emscripten_get_element_css_size(kCanvas, &fitted.cssWidth, &fitted.cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    fitted.pixelWidth = std::max(1, static_cast<int>(std::lround(fitted.cssWidth * ratio)));
    fitted.pixelHeight = std::max(1, static_cast<int>(std::lround(fitted.cssHeight * ratio)));
    const bool resized = fitted.pixelWidth != g.geometry.pixelWidth || fitted.pixelHeight != g.geometry.pixelHeight;
    g.geometry = fitted;
    if (g.input) g.input->SetGeometry(fitted);
    // Every frame: a new Runtime starts the screen's size over.
    Screen::SetSize(fitted.pixelWidth, fitted.pixelHeight);
    if (resized) emscripten_set_canvas_element_size(kCanvas, fitted.pixelWidth, fitted.pixelHeight);
}

void Stop(const std::string& state, const std::string& reason) {
    emscripten_cancel_main_loop();
    WebStatus::Stopped(state, reason);
    delete game; // the store has kept every write already
    game = nullptr;
}

void Frame() {
    const double start = emscripten_get_now();
    try {
        FitCanvas(*game);
        game->input->BeginFrame();
        Runtime& runtime = game->session->runtime();
        runtime.Frame();
        if (WebAudioOutput* audio = WebAudioOutput::Current()) audio->TopUp();
        game->meter.Add(start, emscripten_get_now());
        WebCounters counters = game->meter.Rate();
        counters.pointerDowns = game->input->PointerDowns();
        counters.backPresses = game->input->BackPresses();
        counters.returns = game->returns;
        game->status.Update(counters);
        if (runtime.QuitRequested()) Stop("quit", "The game has ended: reload the page to play again.");
    } catch (const std::exception& e) {
        Log::Error("The game stopped: {}", e.what());
        Stop("error", std::string("The game stopped: ") + e.what());
    }
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (!game) return EM_FALSE;
    WebAudioOutput* audio = WebAudioOutput::Current();
    if (event->hidden) {
        emscripten_pause_main_loop();
        if (audio) audio->Suspend(true);
        return EM_FALSE;
    }
    if (audio) audio->Suspend(false);
    game->meter.Restart();
    ++game->returns;
    Application::RaiseReturnFromBackground();
    emscripten_resume_main_loop();
    return EM_FALSE;
}

// A phone may take the GPU back from a page in the background; the renderer's buffers are gone with it.
EM_BOOL OnContextLost(int, const void*, void*) {
    if (game) Stop("error", "The graphics were lost: reload the page to play on (your progress is kept).");
    return EM_TRUE;
}

void Start() {
    game = new WebGame;
    const int samples = MakeGlContext();
    FitCanvas(*game);
    LaunchSettings launch;
    launch.dataDir = kDataDir;
    launch.realFrameTime = true;
    launch.remoteSource = ChooseRemoteSource(std::nullopt); // the sample settings shipped with the page
    launch.frontEnd = [samples](Runtime& runtime) {
        FitCanvas(*game);
        runtime.AddSystem<WebView>(samples);
        InstallWebAudio();
        game->input = std::make_unique<WebInput>(Input::Get());
        game->input->SetGeometry(game->geometry);
    };
    game->session = std::make_unique<GameSession>(launch);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_FALSE, OnContextLost);
}

} // namespace

int main() {
    try {
        Start();
    } catch (const std::exception& e) {
        Stop("error", std::string("The game could not start: ") + e.what());
        return 1;
    }
    // Returns at once; the page keeps the game running one frame per display refresh.
    emscripten_set_main_loop(Frame, 0, EM_FALSE);
    return 0;
}
