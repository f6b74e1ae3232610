#pragma once
// The game's colours by material name, read from assets/palette.json so that a colour changes without a build.

#include "platform/Math.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

class Palette {
public:
    // Reads the palette file; an unreadable file or a malformed entry is an error line, and its names then
    // show as a plain grey.
    static Palette Load();

    // The colour named `name`; a name the palette lacks is an error line and grey.
    platform::Vec4 Colour(std::string_view name) const;
    bool Has(std::string_view name) const { return colours_.contains(name); }

private:
    std::map<std::string, platform::Vec4, std::less<>> colours_;
};

// "#RRGGBB" or "#RRGGBBAA" as RGBA in 0..1; nothing for any other text.
std::optional<platform::Vec4> ParseHexColour(std::string_view text);
