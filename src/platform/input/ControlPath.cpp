/*
 * Puts binding paths and the current input state into one bit layout, key i at bit i and the
 * pointer just above the last key, so a binding is held when the two masks share a bit.
 * ResolveControlPath splits the path, lowers both halves, then tries a usage in braces, a key name
 * and last the pointer.
 */
#include "platform/input/ControlPath.h"

#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace platform {

namespace {

constexpr int kKeyCount = static_cast<int>(Key::Count);
// With seven keys this is bit 7, value 128. Keys and pointer together must fit in 32 bits.
constexpr std::uint32_t kPointerBit = 1u << kKeyCount;

constexpr std::uint32_t KeyBit(Key key) {
    return 1u << static_cast<int>(key);
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    // Going through unsigned char matters, as tolower is undefined for most negative values.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// "<Keyboard>" or "<Keyboard>{Usage}" gives "keyboard"; "*" stays "*".
std::string DeviceName(std::string_view device) {
    if (device == "*") return "*";
    if (device.size() < 2 || device.front() != '<') return {};
    const auto close = device.find('>');
    if (close == std::string_view::npos) return {};
    return Lower(device.substr(1, close - 1));
}

std::uint32_t ResolveUsage(std::string_view device, std::string_view usage) {
    // Expects both arguments in lower case. The result has three bits, and any one of them held is
    // enough.
    if (usage != "back" || (device != "*" && device != "keyboard")) return 0;
    return KeyBit(Key::Back) | KeyBit(Key::Escape) | KeyBit(Key::Backspace);
}

std::uint32_t ResolvePointer(std::string_view device, std::string_view control) {
    constexpr std::array<std::string_view, 4> kDevices = {"*", "touchscreen", "pointer", "mouse"};
    constexpr std::array<std::string_view, 4> kControls = {"press", "primarytouch/press", "touch0/press", "leftbutton"};
    const bool deviceOk = std::find(kDevices.begin(), kDevices.end(), device) != kDevices.end();
    const bool controlOk = std::find(kControls.begin(), kControls.end(), control) != kControls.end();
    return deviceOk && controlOk ? kPointerBit : 0;
}

} // namespace

std::uint32_t ResolveControlPath(std::string_view path) {
    // Only the first slash splits, so "<Touchscreen>/primaryTouch/press" keeps
    // "primarytouch/press" as its control.
    const auto slash = path.find('/');
    if (slash == std::string_view::npos) return 0;
    const std::string device = DeviceName(path.substr(0, slash));
    const std::string control = Lower(path.substr(slash + 1));
    if (device.empty() || control.empty()) return 0;
    if (control.front() == '{' && control.back() == '}')
        return ResolveUsage(device, std::string_view(control).substr(1, control.size() - 2));
    if (device == "*" || device == "keyboard")
        if (const auto key = KeyFromName(control)) return KeyBit(*key);
    return ResolvePointer(device, control);
}

std::uint32_t HeldControls(const Input& input) {
    std::uint32_t held = input.PointerHeld() ? kPointerBit : 0;
    for (int i = 0; i < kKeyCount; ++i)
        if (input.GetKey(static_cast<Key>(i))) held |= KeyBit(static_cast<Key>(i));
    return held;
}

} // namespace platform
