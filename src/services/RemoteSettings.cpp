/*
 * Brings the remote settings into the stored keys. FetchDataAsync gets itself onto the main
 * thread, FetchComplete activates the values when the service reports success, and OnActivated has
 * the live instance read them into its fields and then write the fields to the keys. Each read
 * falls back on what is stored, so a partial document leaves the other settings as they were.
 * Awake fills some of the same fields from the keys, so these are usable before a fetch answers.
 */
#include "services/RemoteSettings.h"

#include "data/RemoteKeys.h"
#include "data/StoredKeys.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/StaticReset.h"
#include "platform/World.h"
#include "platform/services/remote/RemoteConfig.h"

#include <thread>

using namespace platform;

namespace {

// A new Runtime is made on the main thread, so its reset is where the main thread is learnt.
std::thread::id mainThread;

// versionNumber is static and would otherwise carry over into the new Runtime.
const StaticReset resetRemoteSettings([] {
    RemoteSettings::versionNumber.clear();
    mainThread = std::this_thread::get_id();
});

// A key the fetched document does not hold keeps its stored value; so does one of the wrong type, with a
// warning: an empty or half-written document must not zero the ad limits or blank the notification.
const ConfigValue* Fetched(std::string_view key, ConfigValue& value, bool (ConfigValue::*holds)() const,
                           const char* kind) {
    // The result is written into the caller's `value` and the returned pointer points at it, so it
    // is good only as long as that local lives. Null tells the caller to keep the stored value.
    value = RemoteConfigService().GetValue(key);
    if (value.Source() != ConfigValueSource::Remote) return nullptr;
    if ((value.*holds)()) return &value;
    Log::Warning("Remote value \"{}\" is not {} ({}); the stored value is kept", key, kind, value.StringValue());
    return nullptr;
}

// The service hands out 64-bit integers; the game keeps their low 32 bits.
std::int32_t Int(std::string_view key, std::int32_t stored) {
    ConfigValue value;
    const ConfigValue* fetched = Fetched(key, value, &ConfigValue::HoldsWholeNumber, "a whole number");
    // The step through the unsigned type cuts off the high half: 4294967297 becomes 1, and
    // 4294967295 becomes -1.
    return fetched ? static_cast<std::int32_t>(static_cast<std::uint32_t>(fetched->LongValue())) : stored;
}
std::string Text(std::string_view key, std::string stored) {
    ConfigValue value;
    const ConfigValue* fetched = Fetched(key, value, &ConfigValue::HoldsText, "a text");
    return fetched ? fetched->StringValue() : stored;
}
bool Flag(std::string_view key, bool stored) {
    ConfigValue value;
    const ConfigValue* fetched = Fetched(key, value, &ConfigValue::HoldsFlag, "true or false");
    return fetched ? fetched->BooleanValue() : stored;
}

void OnActivated(const ConfigInfo& info) {
    Log::Info("Remote data loaded and ready (last fetch time {}).", FormatConfigTime(info.fetchTime));
    // Looked up only now, because the object may have been destroyed while the fetch and the
    // activation were running.
    if (RemoteSettings* settings = RemoteSettings::Instance.Get())
        settings->SetRecievedData();
    else
        Log::Warning("Remote settings are gone; the fetched values are not stored");
}

} // namespace

void RemoteSettings::Awake() {
    // An object the slot refuses must not load anything: versionNumber is shared, and a duplicate
    // would put the stored text over the current one.
    if (Instance.Take(*this)) TakeStoredValues();
}

void RemoteSettings::OnDestroy() {
    Instance.Leave(*this);
}

void RemoteSettings::TakeStoredValues() {
    memorySize = Keys::AdMemoryLimit.Get();
    checkInternet = Keys::Internet_Must.Get();
    Notification_Title = Keys::Note_title.Get();
    Notification_Description = Keys::Note_desc.Get();
    NotificationTime = Keys::Notification_Time.Get();
    versionNumber = Keys::Version_Number.Get();
    gameSetting = Keys::Game_Setting.Get();
    moveCamera = Keys::Move_Camera.Get();
}

void RemoteSettings::FetchDataAsync() {
    // The posted call passes this test on the main thread, so there is one hop at most.
    if (std::this_thread::get_id() != mainThread) {
        Runtime::Current().PostToMainThread([] { FetchDataAsync(); });
        return;
    }
    Log::Info("Fetching data...");
    // The zero is the age up to which cached values are accepted, so no earlier fetch is reused.
    RemoteConfigService().FetchAsync(0.0, [](const FetchTaskResult& task) { FetchComplete(task); });
}

void RemoteSettings::FetchComplete(const FetchTaskResult& task) {
    // These branches only log; the service's own status below decides whether anything is
    // activated. Completion is tested last, so that a cancelled or faulted task that also counts
    // as completed is not logged as a success.
    if (task.IsCanceled())
        Log::Info("Fetch canceled.");
    else if (task.IsFaulted())
        Log::Info("Fetch encountered an error.");
    else if (task.IsCompleted())
        Log::Info("Fetch completed successfully!");

    RemoteConfig& config = RemoteConfigService();
    const ConfigInfo info = config.Info();
    switch (info.lastFetchStatus) {
    case LastFetchStatus::Success:
        // `info` is captured by value because the answer may come after this function has
        // returned. The flag passed in is ignored: the values are copied whether it is true or
        // false.
        config.ActivateAsync([info](bool) { OnActivated(info); });
        break;
    case LastFetchStatus::FailureThrottled:
        Log::Info("Fetch throttled until {}", FormatConfigTime(info.throttledEndTime));
        break;
    case LastFetchStatus::FailureError:
        Log::Info("Fetch failed for unknown reason");
        break;
    case LastFetchStatus::FailureOther:
        break;
    case LastFetchStatus::Pending:
        Log::Info("Latest Fetch call still pending.");
        break;
    }
}

void RemoteSettings::SetRecievedData() {
    // Reading must come first, as the write stores every field as it stands. levelPerAd and
    // showGameAds are not filled in Awake, so the reverse order would store their defaults, 1 and
    // 0, over the player's keys.
    ReadRemoteValues();
    WriteStoredKeys();
}

void RemoteSettings::ReadRemoteValues() {
    memorySize = Int(RemoteKeys::AdMemoryLimit, Keys::AdMemoryLimit.Get());
    checkInternet = Int(RemoteKeys::Internet_Must, Keys::Internet_Must.Get());
    Notification_Title = Text(RemoteKeys::Notification_Title, Keys::Note_title.Get());
    Notification_Description = Text(RemoteKeys::Notification_Description, Keys::Note_desc.Get());
    // Both flags were folded into "ShowMaxAds" by the version rule; either one missing keeps that outcome.
    const bool storedShowAds = Keys::ShowMaxAds.IsSet();
    canShowAdsRemote = Flag(RemoteKeys::Show_Max_Ads, storedShowAds);
    NotificationTime = Int(RemoteKeys::Notification_Time, Keys::Notification_Time.Get());
    canShowAdsWithVersion = Flag(RemoteKeys::Show_Ads_With_Version, storedShowAds);
    versionNumber = Text(RemoteKeys::Version_Number, Keys::Version_Number.Get());
    gameSetting = Int(RemoteKeys::Game_Setting, Keys::Game_Setting.Get());
    moveCamera = Int(RemoteKeys::Move_Camera, Keys::Move_Camera.Get());
    showGameAds = Int(RemoteKeys::InGame_Ads, Keys::InGameAd.Get());
    levelPerAd = Int(RemoteKeys::LevelPerAd, Keys::LevelPerAd.Get());
}

// Readers notice a change at their next look: an ad board when it is next enabled, the ad SDK
// start when its sequence runs.
void RemoteSettings::WriteStoredKeys() const {
    Keys::AdMemoryLimit.Set(memorySize);
    Keys::LevelPerAd.Set(levelPerAd);
    Keys::Internet_Must.Set(checkInternet);
    Keys::InGameAd.Set(showGameAds);
    Log::Info(" {}", showGameAds);
    Keys::Note_title.Set(Notification_Title);
    Keys::Note_desc.Set(Notification_Description);
    Keys::Version_Number.Set(versionNumber);
    Keys::Notification_Time.Set(NotificationTime);
    Keys::Game_Setting.Set(gameSetting);
    Keys::Move_Camera.Set(moveCamera);
    // "Show_Ads_With_Version" decides for the one app version named remotely, "Show_Max_Ads" for all others.
    const bool showAds = Application::Version() == versionNumber ? canShowAdsWithVersion : canShowAdsRemote;
    // With Show_Max_Ads true and Show_Ads_With_Version false, the app whose version equals
    // versionNumber stores the flag as off and any other version stores it as on.
    Keys::ShowMaxAds.SetFlag(showAds);
}

void RemoteSettings::DisplayAllKeys() {
    RemoteConfig& config = RemoteConfigService();
    for (const std::string& key : config.Keys())
        Log::Info("    {}", key);
    // A narrower second list: the held keys that begin with this prefix.
    Log::Info("GetKeysByPrefix(\"config_test_s\"):");
    for (const std::string& key : config.KeysByPrefix("config_test_s"))
        Log::Info("    {}", key);
}
