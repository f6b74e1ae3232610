#pragma once
// JSON that comes from outside the program (level layouts, the level file, scenarios, the remote document) is
// parsed with a nesting limit: a hostile file is refused with a clear error, where a deep one would otherwise
// overflow the stack later, when it is copied or printed.

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string_view>

namespace platform {

inline constexpr int kMaxJsonDepth = 64;

class JsonTooDeep : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws nlohmann::json's own exceptions for malformed text or numbers out of range, JsonTooDeep past the limit.
nlohmann::json ParseJson(std::string_view text, int maxDepth = kMaxJsonDepth);

} // namespace platform
