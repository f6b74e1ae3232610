#pragma once
// Generation-checked handles: a slot index and the generation the slot had when the handle was made. When the
// slot is freed its generation moves on, so every old handle to it reads as null.

#include <cstdint>
#include <functional>

namespace platform {

struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0; // 0 is never a live generation

    bool IsNull() const { return generation == 0; }
    friend bool operator==(const Handle&, const Handle&) = default;
};

} // namespace platform

template <> struct std::hash<platform::Handle> {
    std::size_t operator()(const platform::Handle& h) const noexcept {
        return std::hash<std::uint64_t>()((std::uint64_t(h.generation) << 32) | h.index);
    }
};
