#pragma once
// Fetches the remote settings, activates them and copies them into stored keys, where their readers find
// them the next time they run. Nothing reads the remote values directly.

#include "platform/Component.h"
#include "platform/PersistentSlot.h"

#include <cstdint>
#include <string>

namespace platform {
struct FetchTaskResult;
}

class RemoteSettings : public platform::Component {
public:
    static inline platform::PersistentSlot<RemoteSettings> Instance;

    std::int32_t memorySize = 1024;
    std::int32_t checkInternet = 1;
    std::int32_t levelPerAd = 1;
    std::string Notification_Title;
    std::string Notification_Description;
    static inline std::string versionNumber;
    std::int32_t NotificationTime = 12;
    bool canShowAdsRemote = true;
    bool canShowAdsWithVersion = true;
    std::int32_t gameSetting = 0;
    std::int32_t moveCamera = 0;
    std::int32_t showGameAds = 0;

    // Starts a fetch that always goes to the server. Safe from any thread: off the main thread the call is
    // handed to the main thread, where the log and the service live.
    static void FetchDataAsync();
    void FetchRemoteConfig() { FetchDataAsync(); }
    // Reads the activated values and writes the stored keys.
    void SetRecievedData();
    // Diagnostic: logs the keys the service holds.
    static void DisplayAllKeys();

    void Awake() override;
    void OnDestroy() override;

private:
    static void FetchComplete(const platform::FetchTaskResult& task);
    void TakeStoredValues();
    void ReadRemoteValues();
    void WriteStoredKeys() const;
};
