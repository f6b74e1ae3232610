/*
 * Builds the JSON report sections for the game's flags, the simulated ads, the remote settings and
 * the app state. Systems are looked up in the current Runtime on every call, and the only value
 * carried from one call to the next is the caller's journal cursor. For ads, FormatOf finds the
 * format and kind of a new journal entry, then CounterOf picks the counter to raise. The remote
 * section sets the client's active values beside the fields of the RemoteSettings object.
 */
#include "app/GameReportSections.h"

#include "data/GameConstants.h"
#include "platform/Runtime.h"
#include "platform/services/ads/SimulatedAdNetwork.h"
#include "platform/services/remote/RemoteConfigClient.h"
#include "services/Data.h"
#include "services/RemoteSettings.h"

#include <string>

using namespace platform;

namespace {

// AdsSection zeroes the counters of the formats listed here and later reads them with get<int>,
// which throws on a null value, so a format the journal can name has to be in this list.
constexpr AdFormat kFormats[] = {AdFormat::Rewarded, AdFormat::Interstitial, AdFormat::Banner, AdFormat::MRec,
                                 AdFormat::AppOpen};

// The keys have to match the names CounterOf returns, since AdsSection reads a counter before
// adding to it.
ReportJson NoAdActivity() {
    return {{"loads", 0},           {"fills", 0},  {"loadFailures", 0}, {"shows", 0}, {"displayed", 0},
            {"displayFailures", 0}, {"closes", 0}, {"rewards", 0},      {"clicks", 0}};
}

// The counter one journal entry adds to, if any: calls count loads and shows, notifications the rest.
const char* CounterOf(const AdJournalEntry& entry, std::string_view kind) {
    // Other calls return null: they show in the journal lines but move no counter.
    if (entry.isCall) return kind == "LoadAd" ? "loads" : kind == "ShowAd" || kind == "ShowAdView" ? "shows" : nullptr;
    if (kind == "loaded") return "fills";
    if (kind == "load_failed") return "loadFailures";
    if (kind == "displayed") return "displayed";
    if (kind == "display_failed") return "displayFailures";
    if (kind == "hidden") return "closes";
    if (kind == "reward_received") return "rewards";
    if (kind == "clicked") return "clicks";
    return nullptr;
}

// "LoadAd rewarded" and "rewarded.loaded" name their format; a view call names only its unit.
std::optional<AdFormat> FormatOf(const SimulatedAdNetwork& ads, const AdJournalEntry& entry, std::string& kind) {
    // Calls split at the first space, notifications at the first dot: "LoadAd rewarded" gives the
    // kind LoadAd, "rewarded.loaded" the kind loaded, and both give the format text rewarded.
    const std::size_t split = entry.what.find(entry.isCall ? ' ' : '.');
    AdFormat format;
    if (split != std::string::npos) {
        const std::string_view first(entry.what.data(), split);
        const std::string_view second = std::string_view(entry.what).substr(split + 1);
        kind = std::string(entry.isCall ? first : second);
        if (ParseAdFormat(entry.isCall ? second : first, format)) return format;
        return std::nullopt;
    }
    kind = entry.what;
    // Here the whole text is the kind, and the format comes from the view found under the unit;
    // without such a view the entry stays uncounted.
    if (const AdViewState* view = ads.AdView(entry.adUnitId)) return view->format;
    return std::nullopt;
}

ReportJson JournalLine(const AdJournalEntry& entry) {
    ReportJson line = {{"time", ReportSeconds(entry.time)}, {"what", entry.what}};
    if (!entry.detail.empty()) line["detail"] = entry.detail;
    return line;
}

ReportJson ActiveValues(const RemoteConfigClient& client) {
    return ReportJson(client.ActiveValues());
}

ReportJson SettingsValues() {
    const RemoteSettings* settings = RemoteSettings::Instance.Get();
    if (!settings) return nullptr;
    return {{"memorySize", settings->memorySize},
            {"checkInternet", settings->checkInternet},
            {"levelPerAd", settings->levelPerAd},
            {"Notification_Title", settings->Notification_Title},
            {"Notification_Description", settings->Notification_Description},
            {"versionNumber", RemoteSettings::versionNumber},
            {"NotificationTime", settings->NotificationTime},
            {"canShowAdsRemote", settings->canShowAdsRemote},
            {"canShowAdsWithVersion", settings->canShowAdsWithVersion},
            {"gameSetting", settings->gameSetting},
            {"moveCamera", settings->moveCamera},
            {"showGameAds", settings->showGameAds}};
}

// A default-constructed time is reported as null instead of as the date of the clock's epoch.
ReportJson TimeOrNull(ConfigTime time) {
    return time == ConfigTime{} ? ReportJson() : ReportJson(FormatConfigTime(time));
}

} // namespace

ReportJson FlagsSection() {
    using G = GameConstants;
    // shieldTime is a float: widened directly, 0.1f would be written as 0.10000000149011612, so
    // ReportNumber supplies the short form.
    return {{"IsPlayerMoving", G::IsPlayerMoving},
            {"LevelStarted", G::LevelStarted},
            {"bonusLevel", G::bonusLevel},
            {"revive", G::revive},
            {"magnetAd", G::magnetAd},
            {"isAdSdkInitialized", G::isAdSdkInitialized},
            {"isRewardedAdReady", G::isRewardedAdReady},
            {"isInterstitialAdReady", G::isInterstitialAdReady},
            {"canShowAd", G::canShowAd},
            {"AdsRemoved", G::AdsRemoved},
            {"memorySize", G::memorySize},
            {"AdsCounter", G::AdsCounter},
            {"LevelPerAd", G::LevelPerAd},
            {"magnetRecieved", G::magnetRecieved},
            {"shieldRecieved", G::shieldRecieved},
            {"shieldTime", ReportNumber(G::shieldTime)},
            {"scoreToAdd", G::scoreToAdd},
            {"Haptic", G::Haptic},
            {"Sound", G::Sound},
            {"Music", G::Music},
            {"centerOffset", G::centerOffset},
            {"servicesLoaded", Data::ServicesLoaded()}};
}

// Counters and journal lines cover only the entries from the cursor on, while initialized, loaded
// and showing describe the moment of the call.
ReportJson AdsSection(std::size_t& journalCursor) {
    const auto* ads = Runtime::Current().FindSystem<SimulatedAdNetwork>();
    if (!ads) return nullptr;
    ReportJson formats = ReportJson::object();
    for (AdFormat format : kFormats)
        formats[std::string(AdFormatName(format))] = NoAdActivity();
    ReportJson journal = ReportJson::array();
    const std::vector<AdJournalEntry>& entries = ads->Journal();
    std::string kind;
    // A cursor past the end is clamped and reads nothing. With 5 entries and a cursor of 3,
    // entries 3 and 4 are reported and the cursor becomes 5.
    for (std::size_t i = std::min(journalCursor, entries.size()); i < entries.size(); ++i) {
        // Listed before the format is looked up, so entries without one still show in the journal.
        journal.push_back(JournalLine(entries[i]));
        const std::optional<AdFormat> format = FormatOf(*ads, entries[i], kind);
        if (!format) continue;
        ReportJson& counts = formats[std::string(AdFormatName(*format))];
        // A banner's loaded notification raises fills here and loads in the next step; a rewarded
        // ad's raises fills alone, its load being counted at the LoadAd call.
        if (const char* counter = CounterOf(entries[i], kind)) counts[counter] = counts[counter].get<int>() + 1;
        // Views load by themselves: each load they end counts as one.
        if (!IsFullScreen(*format) && (kind == "loaded" || kind == "load_failed"))
            counts["loads"] = counts["loads"].get<int>() + 1;
    }
    journalCursor = entries.size();
    ReportJson loaded = ReportJson::array();
    for (AdFormat format : kFormats)
        if (ads->IsLoaded(format)) loaded.push_back(std::string(AdFormatName(format)));
    const ShowingAd* showing = ads->Showing();
    return {{"initialized", ads->IsInitialized()},
            {"loaded", std::move(loaded)},
            {"showing", showing ? ReportJson(std::string(AdFormatName(showing->format))) : ReportJson()},
            {"formats", std::move(formats)},
            {"journal", std::move(journal)}};
}

ReportJson RemoteSection() {
    const auto* client = Runtime::Current().FindSystem<RemoteConfigClient>();
    if (!client) return nullptr;
    const ConfigInfo info = client->Info();
    // Before the first fetch there is no outcome to name, so lastFetchStatus is null whatever info
    // holds.
    return {{"source", client->DescribeSource()},
            {"fetches", client->FetchCalls()},
            {"lastFetchStatus",
             client->FetchCalls() ? ReportJson(LastFetchStatusName(info.lastFetchStatus)) : ReportJson()},
            {"fetchTime", TimeOrNull(info.fetchTime)},
            {"throttledUntil", TimeOrNull(info.throttledEndTime)},
            {"activated", client->HasActivated()},
            {"active", ActiveValues(*client)},
            {"settings", SettingsValues()}};
}

ReportJson AppSection(const AppState& app) {
    SceneManager& scenes = Runtime::Current().scenes();
    const int index = scenes.ActiveSceneIndex();
    // A negative index makes scene null while sceneIndex keeps the number. quit is tested first,
    // so it wins over background.
    return {{"scene", index >= 0 ? ReportJson(scenes.ActiveSceneName()) : ReportJson()},
            {"sceneIndex", index},
            {"state", app.quit           ? "quit"
                      : app.inBackground ? "background"
                                         : "foreground"}};
}
