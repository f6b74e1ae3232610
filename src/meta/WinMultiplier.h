#pragma once
// The win screen: a pointer swings over multiplier zones and the run's cash times the zone's multiplier is shown
// under it. The player stops the pointer (multiplied, at once), takes the plain cash, or watches a rewarded ad
// (multiplied); the reward flies into the coin counter as cash icons, and 2 seconds after the choice the
// shape-unlock panel takes over. Showing the screen paces the interstitial ads. Every pay-out is celebrated once:
// confetti from the top corners and a sound; a stop, which pays at once, also flies its icons to the counter.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Sequence.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {
class Image;
class RectTransform;
class Text;
} // namespace platform

class WinMultiplier : public platform::Component {
public:
    // Adds its operations to the by-name registry (buttons, clip events, scenarios).
    static void RegisterOperations();

    platform::Ref<platform::Image> _pointer; // its object carries the animator that swings it
    platform::Ref<platform::RectTransform> _imgPos;
    platform::Vec4 textColor{1.0f, 1.0f, 1.0f, 1.0f};
    int watchAdsCoins = 0;
    bool m_stop = false;
    bool once = false;
    int currentCoins = 133;
    platform::Ref<platform::Text> currentCoinsText;
    platform::Ref<platform::Text> multiplyCoinsText;
    std::vector<platform::ObjectRef> cashParticles;
    platform::ObjectRef cash; // the coin counter's image, found by name
    std::string buttonName = "unlock";
    int multiplyVal = 2;

    static constexpr const char* kCashImageName = "cashimg";

    void UpdateCoins();
    void StopPointer();
    void GetCoins();
    void WatchVideo(int val);
    void Refresh();
    int CalculateMultiplier();
    void ShowInterAd();
    // The reward action of the rewarded choice.
    void GetRewardedCoins();
    void ShowUnlockPanel();

    // The multiplier of the zone `x` is in, on the scale symmetric around x = 450.
    static int MultiplierAt(float x);
    // The colour the amount takes in a multiplier's zone.
    static platform::Vec4 ZoneColour(int multiplier);

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    struct Flight {
        int icons;
        platform::ObjectRef start;
        platform::ObjectRef parent;
        int pays;
    };
    Flight PlainFlight() const;
    Flight RewardedFlight(int icons) const;
    void StartFlight(Flight flight);
    void Celebrate(bool stopped);
    platform::Sequence CashFlight(Flight flight);
    void LaunchIcon(const Flight& flight);
    void ClearIcons();
    void SetPointerSwinging(bool swinging);
    void CloseLater();
    // False when nothing was left to pay.
    bool Pay();

    std::optional<int> unpaid_; // the amount of the flight under way
};
