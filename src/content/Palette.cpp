/*
 * Turns the palette's JSON into a map of RGBA colours and answers lookups by name. Load runs
 * string entries through ParseHexColour and stores those that parse. A rejected entry is logged
 * and left out, so Colour later treats it like a name that was never there.
 */
#include "content/Palette.h"

#include "platform/Log.h"
#include "platform/Resources.h"

#include <charconv>
#include <optional>

using namespace platform;

namespace {

constexpr Vec4 kMissing{0.5f, 0.5f, 0.5f, 1.0f};

} // namespace

std::optional<Vec4> ParseHexColour(std::string_view text) {
    if (!text.starts_with('#') || (text.size() != 7 && text.size() != 9)) return std::nullopt;
    // Alpha starts at 1, so the six-digit form, which fills channels 0 to 2, stays opaque.
    Vec4 colour{1.0f};
    for (std::size_t channel = 0; channel * 2 + 1 < text.size(); ++channel) {
        const char* first = text.data() + 1 + channel * 2;
        unsigned value = 0;
        const auto [end, error] = std::from_chars(first, first + 2, value, 16);
        // from_chars stops at the first non-hex character: "1G" reads as 1 without an error, and
        // the end check rejects it.
        if (error != std::errc{} || end != first + 2) return std::nullopt;
        colour[static_cast<int>(channel)] = static_cast<float>(value) / 255.0f;
    }
    return colour;
}

Palette Palette::Load() {
    Palette palette;
    const std::optional<Json> file = Resources::LoadJson("palette");
    if (!file || !file->contains("colours") || !(*file)["colours"].is_object()) {
        Log::Error("the palette (palette.json) has no \"colours\" object: every material shows grey");
        return palette;
    }
    for (const auto& [name, value] : (*file)["colours"].items()) {
        const std::optional<Vec4> colour = value.is_string() ? ParseHexColour(value.get<std::string>()) : std::nullopt;
        if (colour)
            palette.colours_.emplace(name, *colour);
        else
            Log::Error("palette colour '{}' is not #RRGGBB or #RRGGBBAA: {}", name, value.dump());
    }
    return palette;
}

Vec4 Palette::Colour(std::string_view name) const {
    if (auto it = colours_.find(name); it != colours_.end()) return it->second;
    Log::Error("the palette has no colour '{}': it shows grey", name);
    return kMissing;
}
