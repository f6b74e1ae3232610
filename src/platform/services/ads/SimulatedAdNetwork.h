#pragma once
// The ad SDK of desktop and headless runs: an ad network that initialises and loads after a latency, fills
// at a rate drawn from the runtime's random generator, and shows full-screen ads with a close button. Every
// outcome can be scripted exactly, and every call and notification is kept in a journal.
//
// Full-screen ad notifications, in order: displayed, revenue paid, then (when watched to the end, rewarded
// only) reward received, then hidden. Closed early: displayed, revenue paid, hidden.

#include "platform/Resources.h"
#include "platform/RuntimeSystem.h"
#include "platform/services/ads/AdMediationSdk.h"
#include "platform/services/ads/DeliveryQueue.h"

#include <array>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// How loads of one format end when nothing is scripted: "random" (at the fill rate), "ready", "none".
enum class AdFill { Random, Ready, None };

// How a shown full-screen ad ends.
enum class AdShowOutcome {
    WatchToEnd,   // plays its length, pays the reward, closes itself
    WaitForClose, // plays its length, pays the reward, stays until the close button is pressed
    CloseEarly,   // the player closes it as soon as it is displayed: no reward
    FailToDisplay,
};

struct SimulatedAdSettings {
    double initLatency = 1.0;
    double loadLatency = 0.5;
    double displayLatency = 0.1;
    double rewardedLength = 5.0;   // seconds of play before the reward is earned
    double fullScreenLength = 3.0; // interstitial and app-open
    double viewRefreshSeconds = 30.0;
    float fillRate = 0.9f;
    std::string networkName = "SimulatedNetwork";
    AdReward reward{"Reward", 1};
    // Revenue in dollars of one impression, by format (AdFormat order).
    std::array<double, kAdFormatCount> revenue{0.012, 0.008, 0.0004, 0.0009, 0.005};
};

// The full-screen ad now on screen: what a front end draws and what a scenario presses.
struct ShowingAd {
    enum class Phase { Opening, Playing, Finished };
    AdFormat format;
    std::string adUnitId;
    AdInfo info;
    Phase phase = Phase::Opening;
    AdShowOutcome outcome;
    double openedAt = 0.0;
    double playStart = 0.0;
    bool closeRequested = false;
    double closedAt = 0.0; // when the close button was pressed
    bool finishRequested = false;
    bool failRequested = false;
};

struct AdViewState {
    AdFormat format;
    std::string adUnitId;
    AdViewPosition position;
    Vec4 backgroundColor{0.0f, 0.0f, 0.0f, 0.0f};
    bool visible = false;
    bool loaded = false;
    bool loading = false;
    bool autoRefresh = false;
    int refreshGeneration = 0; // a refresh scheduled under an older generation is dropped
};

struct AdJournalEntry {
    double time;
    bool isCall;      // a call into the SDK; otherwise a notification it delivered
    std::string what; // "LoadAd rewarded", "rewarded.loaded"
    std::string adUnitId;
    std::string detail;
};

class SimulatedAdNetwork : public RuntimeSystem, public AdMediationSdk {
public:
    SimulatedAdNetwork() = default;

    // AdMediationSdk
    void SetSdkKey(std::string key) override;
    void SetUserId(std::string userId) override;
    void InitializeSdk() override;
    bool IsInitialized() const override { return initialized_; }
    void LoadAd(AdFormat format, const std::string& adUnitId) override;
    bool IsAdReady(AdFormat format, const std::string& adUnitId) const override;
    void ShowAd(AdFormat format, const std::string& adUnitId, const std::string& placement,
                const std::string& customData) override;
    void CreateAdView(AdFormat format, const std::string& adUnitId, AdViewPosition position) override;
    void SetAdViewBackgroundColor(const std::string& adUnitId, const Vec4& rgba) override;
    void ShowAdView(const std::string& adUnitId) override;
    void HideAdView(const std::string& adUnitId) override;
    void StartAdViewAutoRefresh(const std::string& adUnitId) override;
    void StopAdViewAutoRefresh(const std::string& adUnitId) override;

    void RunServices() override;

    // Settings. SetInstant makes every latency and ad length 0: each step lands on the next frame.
    SimulatedAdSettings& settings() { return settings_; }
    void SetInstant();
    void SetFill(AdFormat format, AdFill fill) { fill_[Index(format)] = fill; }
    void SetShowOutcome(AdFormat format, AdShowOutcome outcome) { showOutcome_[Index(format)] = outcome; }

    // Scripts, used in the order of the calls they answer; they win over the fill and outcome settings.
    void ScriptNextLoadFill(AdFormat format);
    void ScriptNextLoadFailure(AdFormat format, AdError error = {AdErrorCode::NoFill, "No fill"});
    void ScriptNextShow(AdFormat format, AdShowOutcome outcome);

    // Scenario settings: {"rewarded": "ready", "interstitial": "none", "latency": 0, "fill_rate": 0.5,
    // "show": {"rewarded": "close"}} with fills "ready" / "none" / "random" and outcomes "watch" / "wait" /
    // "close" / "fail" (or "waitForClose" / "closeEarly" / "displayFail"). A format may instead name a queue,
    // {"rewarded": ["fail", "fill", "closeEarly", "fill"]}: its loads ("fill", "fail") and its shows take
    // the queue's outcomes in order, then loads end as a fill word in it says ("ready" when there is none).
    // Checked whole before anything changes; throws std::invalid_argument naming the fault.
    void Configure(const Json& script);

    // The ad on screen, if any, and its buttons. Each returns false when there is nothing to act on; what it
    // causes is delivered from the next RunServices on.
    const ShowingAd* Showing() const { return showing_ ? &*showing_ : nullptr; }
    bool PressClose();        // the close button: before the end it closes the ad without a reward
    bool WatchShowingToEnd(); // skips to the end of play: reward (rewarded), then hidden
    bool FailShowing();       // only before the ad is displayed
    bool ClickShowing();      // only once displayed
    bool ClickAdView(const std::string& adUnitId);

    // Seconds of play left before the showing ad is watched to the end (0 when none is playing).
    double SecondsLeftOnShowing() const;

    const AdViewState* AdView(const std::string& adUnitId) const;
    const std::map<std::string, AdViewState>& AdViews() const { return views_; }
    const std::vector<AdJournalEntry>& Journal() const { return journal_; }
    // An ad of the format is loaded and not yet shown (banners and rectangles: a view has loaded).
    bool IsLoaded(AdFormat format) const;
    // The notifications delivered so far, as "format.kind" texts, optionally for one format only.
    std::vector<std::string> Notifications(std::optional<AdFormat> format = std::nullopt) const;
    Json JournalJson() const;

private:
    struct UnitState {
        bool loading = false;
        bool ready = false;
    };
    using UnitKey = std::pair<AdFormat, std::string>;

    static std::size_t Index(AdFormat format) { return static_cast<std::size_t>(format); }
    double Now() const;
    void Schedule(double delay, std::function<void()> work);
    void NoteCall(std::string what, const std::string& unit, std::string detail = {});
    void NoteNotification(AdFormat format, const char* kind, const std::string& unit, std::string detail = {});
    AdInfo MakeInfo(AdFormat format, const std::string& unit, const std::string& placement) const;
    std::optional<AdError> DecideLoad(AdFormat format);
    AdShowOutcome DecideShow(AdFormat format);

    void CompleteFullScreenLoad(AdFormat format, const std::string& unit, std::optional<AdError> error);
    void FailDisplay(AdFormat format, const std::string& unit, const AdError& error, const std::string& placement);
    void LoadAdView(AdViewState& view);
    void CompleteAdViewLoad(const std::string& unit, std::optional<AdError> error);
    void ScheduleRefresh(AdViewState& view);
    void PayRevenue(AdFormat format, const AdInfo& info);
    void AdvanceShowing();
    void DisplayShowing();
    void FinishShowing();
    void HideShowing();
    double LengthOf(AdFormat format) const;

    FullScreenAdEvents& EventsOf(AdFormat format);
    AdViewEvents& ViewEventsOf(AdFormat format);

    SimulatedAdSettings settings_;
    std::array<AdFill, kAdFormatCount> fill_{};
    std::array<AdShowOutcome, kAdFormatCount> showOutcome_{};
    std::array<std::deque<std::optional<AdError>>, kAdFormatCount> loadScripts_;
    std::array<std::deque<AdShowOutcome>, kAdFormatCount> showScripts_;

    std::string sdkKey_;
    std::string userId_;
    bool initialized_ = false;
    std::map<UnitKey, UnitState> units_;
    std::map<std::string, AdViewState> views_;
    std::optional<ShowingAd> showing_;
    DeliveryQueue queue_;
    std::vector<AdJournalEntry> journal_;
};

// The running runtime's simulated ad network, for tests, scenarios and front ends; throws when none is there.
SimulatedAdNetwork& SimulatedAds();

} // namespace platform
