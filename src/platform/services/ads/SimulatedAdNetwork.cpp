/*
 * Plays an ad network in memory, turning calls into delayed completions and handler notifications.
 * Calls check state, choose an outcome at once and queue the completion; RunServices then delivers
 * due work and moves the one showing ad through opening, playing and finished. Full-screen ads are
 * keyed by format and unit id, views by unit id alone. Scripts, fill modes and show outcomes
 * decide how loads and shows end, and a journal records calls and notifications in order. The SDK
 * key must be set and initialisation delivered before loads or shows can succeed.
 */
#include "platform/services/ads/SimulatedAdNetwork.h"

#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

namespace {
constexpr const char* kContext = "Exception in an ad notification handler";
}

// ---- start-up

void SimulatedAdNetwork::SetSdkKey(std::string key) {
    // The key is account configuration: the journal keeps only its length.
    NoteCall("SetSdkKey", {}, fmt::format("{} characters", key.size()));
    sdkKey_ = std::move(key);
}

void SimulatedAdNetwork::SetUserId(std::string userId) {
    NoteCall("SetUserId", {}, userId);
    userId_ = std::move(userId);
}

// Without a key this logs and returns, so no notification follows. A repeat call after start-up
// skips the latency but still raises onSdkInitialized again.
void SimulatedAdNetwork::InitializeSdk() {
    NoteCall("InitializeSdk", {});
    if (sdkKey_.empty()) {
        Log::Error("Ad SDK: no SDK key set, initialisation not started");
        return;
    }
    Schedule(initialized_ ? 0.0 : settings_.initLatency, [this] {
        // Set before the handlers run, so they can load ads straight away.
        initialized_ = true;
        journal_.push_back({Now(), false, "sdk.initialized", {}, {}});
        onSdkInitialized.Invoke(kContext);
    });
}

// ---- full-screen formats

void SimulatedAdNetwork::LoadAd(AdFormat format, const std::string& adUnitId) {
    if (!IsFullScreen(format)) throw std::invalid_argument("LoadAd is for full-screen formats; views load themselves");
    NoteCall(fmt::format("LoadAd {}", AdFormatName(format)), adUnitId);
    UnitState& unit = units_[{format, adUnitId}];
    if (unit.loading) return; // the load under way answers this call too
    // The outcome is fixed now, not on completion. A load called before initialisation has been
    // delivered fails even if the SDK is ready by the time the latency ends. Scripted outcomes are
    // used up in call order, and these early errors use none.
    std::optional<AdError> error;
    if (!initialized_)
        error = AdError{AdErrorCode::NotInitialized, "The SDK is not initialised"};
    else if (adUnitId.empty())
        error = AdError{AdErrorCode::InvalidAdUnit, "Empty ad unit id"};
    else
        error = DecideLoad(format);
    unit.loading = true;
    Schedule(settings_.loadLatency,
             [this, format, adUnitId, error] { CompleteFullScreenLoad(format, adUnitId, error); });
}

void SimulatedAdNetwork::CompleteFullScreenLoad(AdFormat format, const std::string& unit,
                                                std::optional<AdError> error) {
    UnitState& state = units_[{format, unit}];
    // Cleared before the notification, so a failure handler can call LoadAd again at once.
    state.loading = false;
    // A failure does not touch ready, so an ad loaded earlier can still be shown.
    if (error) {
        NoteNotification(format, "load_failed", unit, fmt::format("{} {}", error->code, error->message));
        EventsOf(format).onLoadFailed.Invoke(kContext, unit, *error);
        return;
    }
    state.ready = true;
    NoteNotification(format, "loaded", unit);
    EventsOf(format).onLoaded.Invoke(kContext, unit, MakeInfo(format, unit, {}));
}

bool SimulatedAdNetwork::IsAdReady(AdFormat format, const std::string& adUnitId) const {
    auto it = units_.find({format, adUnitId});
    return initialized_ && it != units_.end() && it->second.ready;
}

void SimulatedAdNetwork::ShowAd(AdFormat format, const std::string& adUnitId, const std::string& placement,
                                const std::string& customData) {
    if (!IsFullScreen(format)) throw std::invalid_argument("ShowAd is for full-screen formats; use ShowAdView");
    NoteCall(fmt::format("ShowAd {}", AdFormatName(format)), adUnitId, placement);
    (void)customData;
    // The checks run before anything is changed, so a refused show keeps the ready ad and uses no
    // scripted outcome.
    if (!initialized_)
        return FailDisplay(format, adUnitId, {AdErrorCode::NotInitialized, "The SDK is not initialised"}, placement);
    if (showing_)
        return FailDisplay(format, adUnitId, {AdErrorCode::AnotherAdShowing, "Another ad is showing"}, placement);
    if (!IsAdReady(format, adUnitId))
        return FailDisplay(format, adUnitId, {AdErrorCode::AdNotReady, "No ad is ready"}, placement);
    units_[{format, adUnitId}].ready = false; // an ad is shown once
    // Nothing is displayed yet; AdvanceShowing takes over from here. The revenue is fixed now,
    // whatever the settings become later.
    showing_ = ShowingAd{
        format, adUnitId, MakeInfo(format, adUnitId, placement), ShowingAd::Phase::Opening, DecideShow(format), Now()};
}

void SimulatedAdNetwork::FailDisplay(AdFormat format, const std::string& unit, const AdError& error,
                                     const std::string& placement) {
    AdInfo info = MakeInfo(format, unit, placement);
    // No impression took place, so the info carries no revenue.
    info.revenue = 0.0;
    Schedule(0.0, [this, format, unit, error, info] {
        NoteNotification(format, "display_failed", unit, fmt::format("{} {}", error.code, error.message));
        EventsOf(format).onDisplayFailed.Invoke(kContext, unit, error, info);
    });
}

// Moves the showing ad by at most one phase per call. With all times at 0 and an outcome of
// WatchToEnd, one pass displays the ad and the next finishes and hides it. Steps that may end the
// ad are followed by a return, because the reference to it may then be gone.
void SimulatedAdNetwork::AdvanceShowing() {
    if (!showing_) return;
    ShowingAd& ad = *showing_;
    const double now = Now();
    switch (ad.phase) {
    case ShowingAd::Phase::Opening:
        if (ad.failRequested || ad.outcome == AdShowOutcome::FailToDisplay) {
            // Moved out and cleared before the handlers run, so they may show another ad.
            const ShowingAd failed = std::move(ad);
            showing_.reset();
            NoteNotification(failed.format, "display_failed", failed.adUnitId);
            EventsOf(failed.format)
                .onDisplayFailed.Invoke(kContext, failed.adUnitId,
                                        AdError{AdErrorCode::DisplayFailed, "The ad could not be displayed"},
                                        failed.info);
        } else if (now + 1e-9 >= ad.openedAt + settings_.displayLatency) {
            DisplayShowing();
        }
        return;
    case ShowingAd::Phase::Playing: {
        // Closes on the first pass after display, whatever the length, and so without a reward.
        if (ad.outcome == AdShowOutcome::CloseEarly) return HideShowing();
        const double length = LengthOf(ad.format);
        // A close pressed before the end counts at the time it was pressed, not at this frame.
        const double reference = ad.closeRequested ? ad.closedAt : now;
        // With a play start of 10 and a length of 30, a close pressed at 39.5 and seen at 40.2 is
        // measured at 39.5, below 40: not played, so no reward. A press at 40.1 would count as
        // played. A finish request counts as played at any time.
        const bool played = ad.finishRequested || reference + 1e-9 >= ad.playStart + length;
        if (!played) {
            if (ad.closeRequested) HideShowing();
            return;
        }
        FinishShowing();
        return;
    }
    case ShowingAd::Phase::Finished:
        if (ad.closeRequested) HideShowing();
        return;
    }
}

void SimulatedAdNetwork::DisplayShowing() {
    showing_->phase = ShowingAd::Phase::Playing;
    showing_->playStart = Now();
    const ShowingAd ad = *showing_; // handlers may press buttons of the showing ad
    NoteNotification(ad.format, "displayed", ad.adUnitId);
    EventsOf(ad.format).onDisplayed.Invoke(kContext, ad.adUnitId, ad.info);
    PayRevenue(ad.format, ad.info);
}

void SimulatedAdNetwork::FinishShowing() {
    // The phase moves on before the handlers run, so no later pass can give the reward again.
    showing_->phase = ShowingAd::Phase::Finished;
    const ShowingAd ad = *showing_;
    if (ad.format == AdFormat::Rewarded) {
        NoteNotification(ad.format, "reward_received", ad.adUnitId,
                         fmt::format("{} {}", settings_.reward.amount, settings_.reward.label));
        rewarded.onRewardReceived.Invoke(kContext, ad.adUnitId, settings_.reward, ad.info);
    }
    if (!showing_) return;
    // The state is read afresh from showing_, not the copy, because a reward handler may have
    // pressed close. With WaitForClose and no request the ad stays up.
    if (showing_->closeRequested || showing_->finishRequested || showing_->outcome == AdShowOutcome::WatchToEnd) {
        HideShowing();
    }
}

void SimulatedAdNetwork::HideShowing() {
    const ShowingAd ad = std::move(*showing_);
    showing_.reset(); // cleared first: a hidden handler may show the next ad
    NoteNotification(ad.format, "hidden", ad.adUnitId);
    EventsOf(ad.format).onHidden.Invoke(kContext, ad.adUnitId, ad.info);
}

double SimulatedAdNetwork::LengthOf(AdFormat format) const {
    return format == AdFormat::Rewarded ? settings_.rewardedLength : settings_.fullScreenLength;
}

// Zero while opening, after the end and with no ad; while playing it is held at zero if a frame
// comes late.
double SimulatedAdNetwork::SecondsLeftOnShowing() const {
    if (!showing_ || showing_->phase != ShowingAd::Phase::Playing) return 0.0;
    return std::max(0.0, showing_->playStart + LengthOf(showing_->format) - Now());
}

bool SimulatedAdNetwork::PressClose() {
    if (!showing_) return false;
    NoteCall("PressClose", showing_->adUnitId);
    // The first press sets the time. If later ones moved it, pressing twice could turn an early
    // close into a full watch.
    if (!showing_->closeRequested) showing_->closedAt = Now();
    showing_->closeRequested = true;
    return true;
}

// For a playing ad, the next pass treats it as watched in full: FinishShowing gives the reward, if
// the format has one, and hides it without waiting for a close. A CloseEarly outcome is tested
// first and still wins.
bool SimulatedAdNetwork::WatchShowingToEnd() {
    if (!showing_) return false;
    NoteCall("WatchShowingToEnd", showing_->adUnitId);
    showing_->finishRequested = true;
    return true;
}

// Accepted only while opening, since a displayed ad has already been reported and paid for.
bool SimulatedAdNetwork::FailShowing() {
    if (!showing_ || showing_->phase != ShowingAd::Phase::Opening) return false;
    NoteCall("FailShowing", showing_->adUnitId);
    showing_->failRequested = true;
    return true;
}

bool SimulatedAdNetwork::ClickShowing() {
    if (!showing_ || showing_->phase == ShowingAd::Phase::Opening) return false;
    NoteCall("ClickShowing", showing_->adUnitId);
    // Copied because the ad may be hidden, or another one showing, when the queue runs this.
    const AdFormat format = showing_->format;
    const std::string unit = showing_->adUnitId;
    const AdInfo info = showing_->info;
    Schedule(0.0, [this, format, unit, info] {
        NoteNotification(format, "clicked", unit);
        EventsOf(format).onClicked.Invoke(kContext, unit, info);
    });
    return true;
}

// ---- ad views

void SimulatedAdNetwork::CreateAdView(AdFormat format, const std::string& adUnitId, AdViewPosition position) {
    if (IsFullScreen(format)) throw std::invalid_argument("CreateAdView is for banners and medium rectangles");
    NoteCall(fmt::format("CreateAdView {}", AdFormatName(format)), adUnitId);
    // Views are keyed by unit id alone. Creating one again moves it but keeps its format, load
    // state and refresh setting.
    auto [it, created] = views_.try_emplace(adUnitId, AdViewState{format, adUnitId, position});
    if (!created) {
        Log::Warning("Ad SDK: ad view {} already exists", adUnitId);
        it->second.position = position;
        return;
    }
    it->second.autoRefresh = format == AdFormat::Banner; // banners refresh by default, rectangles when asked
    LoadAdView(it->second);
}

// Used for creation and for refreshes. As in LoadAd the outcome is chosen now, so a view created
// before initialisation reports NotInitialized once the latency has passed.
void SimulatedAdNetwork::LoadAdView(AdViewState& view) {
    if (view.loading) return;
    std::optional<AdError> error;
    if (!initialized_)
        error = AdError{AdErrorCode::NotInitialized, "The SDK is not initialised"};
    else if (view.adUnitId.empty())
        error = AdError{AdErrorCode::InvalidAdUnit, "Empty ad unit id"};
    else
        error = DecideLoad(view.format);
    view.loading = true;
    Schedule(settings_.loadLatency, [this, unit = view.adUnitId, error] { CompleteAdViewLoad(unit, error); });
}

void SimulatedAdNetwork::CompleteAdViewLoad(const std::string& unit, std::optional<AdError> error) {
    AdViewState& view = views_.at(unit);
    view.loading = false;
    const AdFormat format = view.format;
    if (error) {
        NoteNotification(format, "load_failed", unit, fmt::format("{} {}", error->code, error->message));
        ViewEventsOf(format).onLoadFailed.Invoke(kContext, unit, *error);
    } else {
        view.loaded = true;
        NoteNotification(format, "loaded", unit);
        ViewEventsOf(format).onLoaded.Invoke(kContext, unit, MakeInfo(format, unit, {}));
        // Visibility is read after the handlers, so a view hidden by onLoaded earns nothing.
        if (views_.at(unit).visible) PayRevenue(format, MakeInfo(format, unit, {}));
    }
    // Failures reach this too: a banner created too early tries again after the refresh interval,
    // while a rectangle without auto refresh does not.
    ScheduleRefresh(views_.at(unit));
}

// Queues one refresh tied to the current generation. Starting or stopping auto refresh raises the
// generation and so voids a refresh still queued. With a 10 second interval, a load ending at 0, a
// stop at 3 and a start at 4, the refresh due at 10 does nothing and the one due at 14 loads.
void SimulatedAdNetwork::ScheduleRefresh(AdViewState& view) {
    if (!view.autoRefresh) return;
    Schedule(settings_.viewRefreshSeconds, [this, unit = view.adUnitId, generation = view.refreshGeneration] {
        AdViewState& current = views_.at(unit);
        if (current.autoRefresh && current.refreshGeneration == generation) LoadAdView(current);
    });
}

void SimulatedAdNetwork::SetAdViewBackgroundColor(const std::string& adUnitId, const Vec4& rgba) {
    NoteCall("SetAdViewBackgroundColor", adUnitId,
             fmt::format("{:.3f} {:.3f} {:.3f} {:.3f}", rgba.x, rgba.y, rgba.z, rgba.w));
    auto it = views_.find(adUnitId);
    if (it == views_.end()) return Log::Warning("Ad SDK: no ad view {}", adUnitId);
    it->second.backgroundColor = rgba;
}

void SimulatedAdNetwork::ShowAdView(const std::string& adUnitId) {
    NoteCall("ShowAdView", adUnitId);
    auto it = views_.find(adUnitId);
    if (it == views_.end()) return Log::Warning("Ad SDK: no ad view {}", adUnitId);
    if (it->second.visible) return;
    it->second.visible = true;
    if (!it->second.loaded) return; // the impression comes with the load
    Schedule(0.0, [this, adUnitId] {
        const AdViewState& view = views_.at(adUnitId);
        if (view.visible) PayRevenue(view.format, MakeInfo(view.format, adUnitId, {}));
    });
}

void SimulatedAdNetwork::HideAdView(const std::string& adUnitId) {
    NoteCall("HideAdView", adUnitId);
    auto it = views_.find(adUnitId);
    if (it == views_.end()) return Log::Warning("Ad SDK: no ad view {}", adUnitId);
    // Refreshing goes on while hidden; loads still notify but pay no revenue.
    it->second.visible = false;
}

void SimulatedAdNetwork::StartAdViewAutoRefresh(const std::string& adUnitId) {
    NoteCall("StartAdViewAutoRefresh", adUnitId);
    auto it = views_.find(adUnitId);
    if (it == views_.end()) return Log::Warning("Ad SDK: no ad view {}", adUnitId);
    AdViewState& view = it->second;
    // Returning here keeps a repeated start from voiding the queued refresh and starting the
    // interval anew.
    if (view.autoRefresh) return;
    view.autoRefresh = true;
    ++view.refreshGeneration;
    if (!view.loading) ScheduleRefresh(view); // a load under way schedules the next one when it ends
}

void SimulatedAdNetwork::StopAdViewAutoRefresh(const std::string& adUnitId) {
    NoteCall("StopAdViewAutoRefresh", adUnitId);
    auto it = views_.find(adUnitId);
    if (it == views_.end()) return Log::Warning("Ad SDK: no ad view {}", adUnitId);
    it->second.autoRefresh = false;
    // Voids the queued refresh. A load under way still completes, but schedules no further one.
    ++it->second.refreshGeneration;
}

bool SimulatedAdNetwork::ClickAdView(const std::string& adUnitId) {
    auto it = views_.find(adUnitId);
    if (it == views_.end() || !it->second.visible || !it->second.loaded) return false;
    NoteCall("ClickAdView", adUnitId);
    Schedule(0.0, [this, adUnitId] {
        const AdFormat format = views_.at(adUnitId).format;
        NoteNotification(format, "clicked", adUnitId);
        ViewEventsOf(format).onClicked.Invoke(kContext, adUnitId, MakeInfo(format, adUnitId, {}));
    });
    return true;
}

const AdViewState* SimulatedAdNetwork::AdView(const std::string& adUnitId) const {
    auto it = views_.find(adUnitId);
    return it == views_.end() ? nullptr : &it->second;
}

// ---- frame, outcomes, scripts

void SimulatedAdNetwork::RunServices() {
    // Queue first: an ad shown by a loaded handler gets its first step in the same frame. The
    // reverse order would hold it back by one.
    queue_.RunDue(Now(), kContext);
    AdvanceShowing();
}

// Zero times still take passes, since completions go through the queue and AdvanceShowing. The
// view refresh interval stays as set.
void SimulatedAdNetwork::SetInstant() {
    settings_.initLatency = settings_.loadLatency = settings_.displayLatency = 0.0;
    settings_.rewardedLength = settings_.fullScreenLength = 0.0;
}

// An empty optional means no error, so the load fills. Scripts belong to the format, so whichever
// unit id loads next takes the entry, view refreshes included.
void SimulatedAdNetwork::ScriptNextLoadFill(AdFormat format) {
    loadScripts_[Index(format)].push_back(std::nullopt);
}

void SimulatedAdNetwork::ScriptNextLoadFailure(AdFormat format, AdError error) {
    loadScripts_[Index(format)].push_back(std::move(error));
}

void SimulatedAdNetwork::ScriptNextShow(AdFormat format, AdShowOutcome outcome) {
    showScripts_[Index(format)].push_back(outcome);
}

// Chooses how a load ends, an empty result meaning it fills. A scripted outcome comes first and is
// used up, then a fixed fill mode, and the fill rate counts just for Random.
std::optional<AdError> SimulatedAdNetwork::DecideLoad(AdFormat format) {
    auto& scripted = loadScripts_[Index(format)];
    if (!scripted.empty()) {
        std::optional<AdError> outcome = std::move(scripted.front());
        scripted.pop_front();
        return outcome;
    }
    const AdError noFill{AdErrorCode::NoFill, "No fill"};
    switch (fill_[Index(format)]) {
    case AdFill::Ready:
        return std::nullopt;
    case AdFill::None:
        return noFill;
    case AdFill::Random:
        break;
    }
    // At a rate of 0.3 a draw of 0.25 fills and a draw of 0.3 does not. Rates at or beyond the
    // ends skip the draw, so they use up no random number.
    if (settings_.fillRate >= 1.0f) return std::nullopt;
    if (settings_.fillRate <= 0.0f || Random::Value() >= settings_.fillRate) return noFill;
    return std::nullopt;
}

AdShowOutcome SimulatedAdNetwork::DecideShow(AdFormat format) {
    auto& scripted = showScripts_[Index(format)];
    if (scripted.empty()) return showOutcome_[Index(format)];
    const AdShowOutcome outcome = scripted.front();
    scripted.pop_front();
    return outcome;
}

namespace {

AdFill ParseFill(const Json& value, const std::string& key) {
    if (value == "ready") return AdFill::Ready;
    if (value == "none") return AdFill::None;
    if (value == "random") return AdFill::Random;
    throw std::invalid_argument("ads." + key + ": expected \"ready\", \"none\" or \"random\", got " + value.dump());
}

// Returns empty instead of throwing, so ParseQueue can go on to try the fill words.
std::optional<AdShowOutcome> OutcomeNamed(const Json& value) {
    if (value == "watch") return AdShowOutcome::WatchToEnd;
    if (value == "wait" || value == "waitForClose") return AdShowOutcome::WaitForClose;
    if (value == "close" || value == "closeEarly") return AdShowOutcome::CloseEarly;
    if (value == "fail" || value == "displayFail") return AdShowOutcome::FailToDisplay;
    return std::nullopt;
}

AdShowOutcome ParseOutcome(const Json& value, const std::string& key) {
    if (std::optional<AdShowOutcome> outcome = OutcomeNamed(value)) return *outcome;
    throw std::invalid_argument(
        "ads.show." + key + ": expected \"watch\", \"wait\", \"closeEarly\" or \"displayFail\", got " + value.dump());
}

// A queue of one format: loads "fill" / "fail" and shows "watch" / "waitForClose" / "closeEarly" /
// "displayFail", each kind taken in its order; a fill word ("ready", "none", "random") says how loads end
// once the queue has run out ("ready" if none is given).
struct OutcomeQueue {
    std::vector<bool> loadsFill;
    std::vector<AdShowOutcome> shows;
    AdFill then = AdFill::Ready;
};

// For a full-screen format, ["fail", "watch", "fill", "none"] makes the first load fail, the
// second fill and later ones fail, while the first show is watched to the end. If several fill
// words appear, the last one holds, wherever it stands.
OutcomeQueue ParseQueue(const Json& list, const std::string& key, bool fullScreen) {
    OutcomeQueue queue;
    for (const Json& entry : list) {
        // Tested before the show outcomes: here "fail" is a failed load, though OutcomeNamed also
        // knows it as a display failure. A queue must say "displayFail" for that.
        if (entry == "fill" || entry == "fail") {
            queue.loadsFill.push_back(entry == "fill");
        } else if (std::optional<AdShowOutcome> outcome = OutcomeNamed(entry); outcome && fullScreen) {
            queue.shows.push_back(*outcome);
        } else if (entry == "ready" || entry == "none" || entry == "random") {
            queue.then = ParseFill(entry, key);
        } else {
            throw std::invalid_argument("ads." + key + ": " + entry.dump() +
                                        (fullScreen ? " is not a load or show outcome" : " is not a load outcome"));
        }
    }
    return queue;
}

double ParseNonNegative(const Json& value, const std::string& key) {
    if (!value.is_number() || value.get<double>() < 0.0) {
        throw std::invalid_argument("ads." + key + ": expected a number of at least 0, got " + value.dump());
    }
    return value.get<double>();
}

} // namespace

void SimulatedAdNetwork::Configure(const Json& script) {
    if (!script.is_object()) throw std::invalid_argument("ads: expected an object, got " + script.dump());
    // Everything is parsed into copies first, so a bad entry changes nothing.
    auto fill = fill_;
    auto outcomes = showOutcome_;
    auto loadScripts = loadScripts_;
    auto showScripts = showScripts_;
    SimulatedAdSettings settings = settings_;
    for (const auto& [key, value] : script.items()) {
        AdFormat format;
        if (ParseAdFormat(key, format) && value.is_array()) {
            // An array sets both the queue and the mode after it, so a list without a fill word
            // resets the format to Ready. Its outcomes go behind those still waiting from earlier
            // scripts.
            const OutcomeQueue queue = ParseQueue(value, key, IsFullScreen(format));
            fill[Index(format)] = queue.then;
            for (const bool fills : queue.loadsFill)
                loadScripts[Index(format)].push_back(
                    fills ? std::nullopt : std::optional<AdError>(AdError{AdErrorCode::NoFill, "No fill"}));
            for (const AdShowOutcome outcome : queue.shows)
                showScripts[Index(format)].push_back(outcome);
        } else if (ParseAdFormat(key, format)) {
            fill[Index(format)] = ParseFill(value, key);
        } else if (key == "latency") {
            settings.initLatency = settings.loadLatency = settings.displayLatency = ParseNonNegative(value, key);
        } else if (key == "fill_rate") {
            // Affects just the formats in Random mode. Values above 1 are accepted and act like 1.
            settings.fillRate = static_cast<float>(ParseNonNegative(value, key));
        } else if (key == "show" && value.is_object()) {
            for (const auto& [name, outcome] : value.items()) {
                if (!ParseAdFormat(name, format) || !IsFullScreen(format)) {
                    throw std::invalid_argument("ads.show: \"" + name + "\" is not a full-screen ad format");
                }
                outcomes[Index(format)] = ParseOutcome(outcome, name);
            }
        } else {
            throw std::invalid_argument("ads: unknown setting \"" + key + "\"");
        }
    }
    fill_ = fill;
    showOutcome_ = outcomes;
    loadScripts_ = std::move(loadScripts);
    showScripts_ = std::move(showScripts);
    settings_ = std::move(settings);
}

// ---- helpers

double SimulatedAdNetwork::Now() const {
    return Time::NowPrecise();
}

// A delay of 0 still waits for a RunDue pass, which keeps notifications out of the call that
// caused them.
void SimulatedAdNetwork::Schedule(double delay, std::function<void()> work) {
    queue_.Schedule(Now() + delay, std::move(work));
}

void SimulatedAdNetwork::NoteCall(std::string what, const std::string& unit, std::string detail) {
    journal_.push_back({Now(), true, std::move(what), unit, std::move(detail)});
}

void SimulatedAdNetwork::NoteNotification(AdFormat format, const char* kind, const std::string& unit,
                                          std::string detail) {
    journal_.push_back({Now(), false, fmt::format("{}.{}", AdFormatName(format), kind), unit, std::move(detail)});
}

AdInfo SimulatedAdNetwork::MakeInfo(AdFormat format, const std::string& unit, const std::string& placement) const {
    return {unit, std::string(AdFormatName(format)), settings_.networkName, placement,
            settings_.revenue[Index(format)]};
}

void SimulatedAdNetwork::PayRevenue(AdFormat format, const AdInfo& info) {
    NoteNotification(format, "revenue_paid", info.adUnitIdentifier, fmt::format("{}", info.revenue));
    if (IsFullScreen(format))
        EventsOf(format).onRevenuePaid.Invoke(kContext, info.adUnitIdentifier, info);
    else
        ViewEventsOf(format).onRevenuePaid.Invoke(kContext, info.adUnitIdentifier, info);
    onAnyRevenuePaid.Invoke(kContext, info);
}

// For Rewarded this is the base part of its events, so onRewardReceived has to be raised through
// rewarded itself, as FinishShowing does. View formats throw.
FullScreenAdEvents& SimulatedAdNetwork::EventsOf(AdFormat format) {
    switch (format) {
    case AdFormat::Rewarded:
        return rewarded;
    case AdFormat::Interstitial:
        return interstitial;
    case AdFormat::AppOpen:
        return appOpen;
    default:
        throw std::invalid_argument("not a full-screen ad format");
    }
}

AdViewEvents& SimulatedAdNetwork::ViewEventsOf(AdFormat format) {
    if (format == AdFormat::Banner) return banner;
    if (format == AdFormat::MRec) return mrec;
    throw std::invalid_argument("not an ad view format");
}

// True if any unit of the format holds an ad. A view keeps counting after hiding, while a
// full-screen ad stops once ShowAd takes it.
bool SimulatedAdNetwork::IsLoaded(AdFormat format) const {
    if (!IsFullScreen(format)) {
        for (const auto& [unit, view] : views_)
            if (view.format == format && view.loaded) return true;
        return false;
    }
    for (const auto& [key, unit] : units_)
        if (key.first == format && unit.ready) return initialized_;
    return false;
}

std::vector<std::string> SimulatedAdNetwork::Notifications(std::optional<AdFormat> format) const {
    std::vector<std::string> names;
    // The dot keeps a format from matching a longer name with the same start. With no format the
    // prefix is empty and matches everything, sdk.initialized included.
    const std::string prefix = format ? std::string(AdFormatName(*format)) + "." : std::string();
    for (const AdJournalEntry& entry : journal_) {
        if (!entry.isCall && entry.what.starts_with(prefix)) names.push_back(entry.what);
    }
    return names;
}

Json SimulatedAdNetwork::JournalJson() const {
    // Created as an array explicitly, so an empty journal gives [] rather than null.
    Json lines = Json::array();
    for (const AdJournalEntry& entry : journal_) {
        lines.push_back({{"time", entry.time},
                         {"kind", entry.isCall ? "call" : "notification"},
                         {"what", entry.what},
                         {"unit", entry.adUnitId},
                         {"detail", entry.detail}});
    }
    return lines;
}

} // namespace platform
