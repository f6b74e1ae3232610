#include "platform/JsonLimits.h"

#include <fmt/format.h>

#include <algorithm>

namespace platform {

namespace {

// The most brackets open at once outside strings. Up to a fault in the text this is the parser's own nesting; past
// it the count may be off, but the parser stops at the fault anyway.
int Nesting(std::string_view text) {
    int open = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++open);
        } else if (c == ']' || c == '}') {
            --open;
        }
    }
    return deepest;
}

} // namespace

nlohmann::json ParseJson(std::string_view text, int maxDepth) {
    // Every depth the parser reports is below the nesting, so text that nests less than the limit cannot reach it
    // and takes the plain parse, which is much cheaper than one that calls back at every value.
    if (Nesting(text) < maxDepth) return nlohmann::json::parse(text);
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
