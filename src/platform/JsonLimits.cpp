#include "platform/JsonLimits.h"

#include <fmt/format.h>

namespace platform {

nlohmann::json ParseJson(std::string_view text, int maxDepth) {
    // The parser itself is iterative; it is what is done with the value afterwards that recurses. The
    // outermost container is at depth 0.
    const nlohmann::json::parser_callback_t limit = [maxDepth](int depth, nlohmann::json::parse_event_t,
                                                               nlohmann::json&) {
        if (depth >= maxDepth) throw JsonTooDeep(fmt::format("nested deeper than {} levels", maxDepth));
        return true;
    };
    return nlohmann::json::parse(text, limit);
}

} // namespace platform
