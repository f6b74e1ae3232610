#pragma once
// Control paths of action bindings resolved to the controls of the Input system, as a bit set: one bit per key,
// one for the pointer. Paths match case-insensitively; a path naming a control this engine lacks resolves to 0.

#include <cstdint>
#include <string_view>

namespace platform {

class Input;

// "<Keyboard>/escape", "*/escape", "*/{Back}" (Back, Escape and Backspace), "<Touchscreen>/press",
// "<Mouse>/leftButton", "<Pointer>/press".
std::uint32_t ResolveControlPath(std::string_view path);
// The controls held in this frame's state of `input`.
std::uint32_t HeldControls(const Input& input);

} // namespace platform
