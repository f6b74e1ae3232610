/*
 * Keeps the switch, the record and the output in one shared state, so a single assignment resets
 * all three.
 */
#include "platform/Haptics.h"

#include "platform/Guard.h"
#include "platform/Runtime.h"
#include "platform/StaticReset.h"

#include <array>

namespace platform {

namespace {

struct HapticsState {
    bool enabled = true;
    std::vector<HapticPulse> delivered;
    std::function<void(HapticKind)> output;
};

HapticsState state;
StaticReset resetHaptics([] { state = {}; });

// In the order of HapticKind, whose value is the index; a new kind needs its name at the same
// position, or at() throws for it.
constexpr std::array<std::string_view, 5> kNames = {"success", "warning", "failure", "mediumImpact", "rigidImpact"};

} // namespace

std::string_view HapticKindName(HapticKind kind) {
    return kNames.at(static_cast<std::size_t>(kind));
}

void Haptics::Pulse(HapticKind kind) {
    if (!state.enabled) return;
    // Recorded before the output runs, so a pulse stays in the record even if the output throws.
    // Without a Runtime there is no clock to ask, and the time is 0.
    state.delivered.push_back({kind, Runtime::Exists() ? Time::NowPrecise() : 0.0});
    if (state.output) RunGuarded("Exception in the haptics output", [&] { state.output(kind); });
}

void Haptics::SetEnabled(bool enabled) {
    state.enabled = enabled;
}
bool Haptics::Enabled() {
    return state.enabled;
}
const std::vector<HapticPulse>& Haptics::Delivered() {
    return state.delivered;
}
void Haptics::ClearDelivered() {
    state.delivered.clear();
}
void Haptics::SetOutput(std::function<void(HapticKind)> output) {
    state.output = std::move(output);
}

} // namespace platform
