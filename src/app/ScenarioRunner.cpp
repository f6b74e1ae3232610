/*
 * Plays a scenario's steps in order against one game session and gathers the reports they ask for.
 * RunScenario builds the session from settings that ScenarioLaunch has merged, then hands each
 * step to RunStep, which picks a handler by kind. Handlers move time by running frames on the
 * session's runtime, and a step that is refused logs a line. RunState carries the report cursor
 * and the app's state from step to step, so a report depends on the steps before it.
 */
#include "app/ScenarioRunner.h"

#include "app/GameWatch.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Operations.h"
#include "platform/input/DragTranslate.h"
#include "platform/input/Input.h"
#include "platform/services/ads/SimulatedAdNetwork.h"
#include "platform/ui/Button.h"

#include <cmath>

using namespace platform;

namespace {

constexpr int kSteerFrames = 10;
constexpr float kSteerTolerance = 0.01f;

// A drag maps pixels through the camera, which may move before the drag is read: the finger keeps moving, a
// few frames at most, until the hand is there or stops getting closer (held at the track's edge).
void Steer(Runtime& runtime, const ScenarioStep& step) {
    // Infinity keeps the "no closer" test false on the first frame, so one frame without enough
    // progress is needed after it before the drag gives up.
    float lastGap = INFINITY;
    for (int frame = 0; frame < kSteerFrames; ++frame) {
        DragTranslate* finger = GameWatch::Finger();
        if (!finger || !finger->SteerTo(step.x)) {
            // A refusal is an error only before the first move; if the finger is lost later, the
            // step ends quietly with the hand part of the way there.
            if (frame == 0) Log::Error("{}: the hand cannot be dragged now", step.Describe());
            return;
        }
        runtime.Frame();
        const float gap = std::fabs(finger->transform().Position().x - step.x);
        // With gaps of 0.50, 0.20 and 0.195 the third frame stops the drag: it gained 0.005, less
        // than the tolerance of 0.01.
        if (gap <= kSteerTolerance || gap >= lastGap - kSteerTolerance) return;
        lastGap = gap;
    }
}

// The press and the release get a frame each, so the game runs once with the key down before the
// release arrives.
void PressBack(Runtime& runtime) {
    Input::Get().FeedKeyDown(Key::Back);
    runtime.Frame();
    Input::Get().FeedKeyUp(Key::Back);
    runtime.Frame();
}

// Three separate messages tell a wrong path from an object without a button and from a button that
// refuses the press. No frame runs here, so whatever needs one waits for a later step.
void Click(const ScenarioStep& step) {
    GameObject* object = GameWatch::FindByPath(step.text);
    if (!object) return Log::Error("{}: there is no object at \"{}\"", step.Describe(), step.text);
    Button* button = object->GetComponent<Button>();
    if (!button) return Log::Error("{}: \"{}\" is not a button", step.Describe(), step.text);
    if (!button->Click()) Log::Error("{}: \"{}\" is not active and interactable", step.Describe(), step.text);
}

AdShowOutcome ScriptedOutcome(AdOutcome outcome) {
    switch (outcome) {
    case AdOutcome::Reward:
        return AdShowOutcome::WatchToEnd;
    case AdOutcome::Close:
        return AdShowOutcome::CloseEarly;
    case AdOutcome::Fail:
        return AdShowOutcome::FailToDisplay;
    }
    return AdShowOutcome::WatchToEnd;
}

// The ad on screen takes the outcome now; with none showing, the next show of the step's format does.
void DecideAd(const ScenarioStep& step) {
    SimulatedAdNetwork& ads = SimulatedAds();
    // This lets an "ad" step stand before the click that opens the ad. The step's format matters
    // only on this path; an ad already on screen takes the outcome whatever its format.
    if (!ads.Showing()) return ads.ScriptNextShow(step.adFormat, ScriptedOutcome(step.ad));
    bool done = false;
    switch (step.ad) {
    case AdOutcome::Reward:
        done = ads.WatchShowingToEnd();
        break;
    case AdOutcome::Close:
        done = ads.PressClose();
        break;
    case AdOutcome::Fail:
        done = ads.FailShowing();
        break;
    }
    if (!done) Log::Error("{}: the ad on screen cannot take this outcome now", step.Describe());
}

void WaitUntil(Runtime& runtime, const ScenarioStep& step) {
    const UntilCondition condition = step.until;
    if (!runtime.RunUntil([condition] { return GameWatch::Holds(condition); }, step.seconds))
        Log::Error("{}: \"{}\" did not happen within {} s", step.Describe(), UntilConditionName(condition),
                   step.seconds);
}

// What the steps know of the app between them.
struct RunState {
    // The runtime and the report array belong to RunScenario, which declares both before this
    // state, so the references outlive it.
    Runtime& runtime;
    ReportJson& reports;
    // One cursor is handed to every BuildReport call of the run, the closing one included; a fresh
    // cursor per report would break that link.
    ReportCursor cursor;
    AppState app;
};

// Phones pause a backgrounded game; this one keeps running, and only the return is an event the game hears.
void ChangeApp(RunState& state, const ScenarioStep& step) {
    switch (step.app) {
    case AppEvent::Background:
        if (state.app.inBackground) return Log::Error("{}: the app is in the background already", step.Describe());
        // Only the flag changes and no frame runs; a "wait" step after this one is what lets time
        // pass in the background.
        state.app.inBackground = true;
        return;
    case AppEvent::Foreground:
        if (!state.app.inBackground) return Log::Error("{}: the app is not in the background", step.Describe());
        state.app.inBackground = false;
        Application::RaiseReturnFromBackground();
        // The frame after the event gives the game a chance to react before the next step looks at
        // it.
        return state.runtime.Frame();
    case AppEvent::Quit:
        state.app.quit = true;
        Application::Quit();
        return;
    }
}

// The load happens at the next frame's activation step; the frame after it starts the scene's objects.
void LoadScene(Runtime& runtime, const ScenarioStep& step) {
    runtime.scenes().LoadScene(step.scene);
    runtime.RunFrames(2);
}

void RunStep(RunState& state, const ScenarioStep& step) {
    using Kind = ScenarioStep::Kind;
    Runtime& runtime = state.runtime;
    // With the steps quit, wait, report, the wait becomes a warning and the report is still built,
    // so the state after quitting can be checked.
    if (state.app.quit && step.kind != Kind::Report)
        return Log::Warning("{}: not carried out, the app has quit", step.Describe());
    switch (step.kind) {
    case Kind::Wait:
        return runtime.RunSeconds(step.seconds);
    case Kind::Steer:
        return Steer(runtime, step);
    case Kind::Back:
        return PressBack(runtime);
    case Kind::Call:
        if (!Operations::CallAnywhere(step.text, step.args))
            Log::Error("{}: {} was not called", step.Describe(), step.text);
        return;
    case Kind::Click:
        return Click(step);
    case Kind::Ad:
        return DecideAd(step);
    case Kind::Until:
        return WaitUntil(runtime, step);
    case Kind::Report:
        state.reports.push_back(BuildReport(step.text, state.cursor, state.app));
        return;
    case Kind::App:
        return ChangeApp(state, step);
    case Kind::Scene:
        return LoadScene(runtime, step);
    }
}

} // namespace

LaunchSettings ScenarioLaunch(const Scenario& scenario, LaunchSettings base, const CommandLineChoices& given) {
    const ScenarioOptions& options = scenario.options;
    // The command line wins over the scenario, and the scenario over the base: a file's seed 7
    // with --seed 9 gives 9, and 7 without it. The tests ask whether a value is present, so a
    // scenario seed of 0 counts.
    if (scenario.seed && !given.seed) base.seed = *scenario.seed;
    if (options.memoryMb && !given.memoryMb) base.memoryMb = options.memoryMb;
    if (options.network && !given.network) base.network = options.network;
    if (options.appVersion && !given.appVersion) base.appVersion = options.appVersion;
    // From here on the scenario's values replace the base's even when they are unset, because
    // CommandLineChoices has no entry that could protect them.
    base.storeSeed = scenario.store;
    base.ads = options.ads;
    base.levels = options.levels;
    base.bonusLevels = options.bonusLevels;
    base.remote = options.remote;
    base.services = options.services;
    base.consent = options.consent;
    base.start = scenario.start;
    return base;
}

ReportJson RunScenario(const Scenario& scenario, const LaunchSettings& launch) {
    // The session is built outside RunGuarded, so a failed launch throws to the caller instead of
    // being treated as a failed step.
    GameSession session(launch);
    ReportJson reports = ReportJson::array();
    RunState state{session.runtime(), reports, {}, {}};
    for (const ScenarioStep& step : scenario.steps)
        RunGuarded(step.Describe(), [&] { RunStep(state, step); });
    // Added even when there are no steps, so the array is never empty and an expectation without a
    // label has this report to look at.
    reports.push_back(BuildReport("end", state.cursor, state.app));
    return reports;
}
