#pragma once
// Short vibration pulses. One switch turns them all off (pulses sent while off are dropped); every pulse that is
// delivered is recorded with its time, for tests and scenario reports, and handed to the front end's output.

#include <functional>
#include <string_view>
#include <vector>

namespace platform {

enum class HapticKind { Success, Warning, Failure, MediumImpact, RigidImpact };

std::string_view HapticKindName(HapticKind kind); // "success", "warning", "failure", "mediumImpact", "rigidImpact"

struct HapticPulse {
    HapticKind kind;
    double time; // game time of the frame it was sent in
};

class Haptics {
public:
    static void Pulse(HapticKind kind);

    // On when a Runtime starts.
    static void SetEnabled(bool enabled);
    static bool Enabled();

    static const std::vector<HapticPulse>& Delivered();
    static void ClearDelivered();

    // Where a front end makes the device vibrate; none headless. Set it after the Runtime is made: a new Runtime
    // starts with the switch on, no record and no output.
    static void SetOutput(std::function<void(HapticKind)> output);
};

} // namespace platform
