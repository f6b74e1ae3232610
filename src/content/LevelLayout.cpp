#include "content/LevelLayout.h"

#include "platform/JsonLimits.h"
#include "platform/Log.h"
#include "run/Tags.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <utility>

namespace {

using platform::Json;

template <class Enum, std::size_t N>
Enum ParseName(const std::array<std::pair<const char*, Enum>, N>& names, const std::string& text,
               const std::string& where) {
    for (const auto& [name, value] : names)
        if (text == name) return value;
    std::string known;
    for (const auto& [name, value] : names)
        known += std::string(known.empty() ? "" : ", ") + name;
    throw LayoutError(where + ": unknown \"" + text + "\" (expected one of " + known + ")");
}

constexpr std::array<std::pair<const char*, ItemType>, 12> kItemTypes{{
    {"donut", ItemType::Donut},
    {"cash", ItemType::Cash},
    {"obstacle", ItemType::Obstacle},
    {"drop", ItemType::Drop},
    {"magnet", ItemType::Magnet},
    {"sell", ItemType::Sell},
    {"shop", ItemType::Shop},
    {"thief", ItemType::Thief},
    {"customer", ItemType::Customer},
    {"unicorn", ItemType::Unicorn},
    {"gate", ItemType::Gate},
    {"adBoard", ItemType::AdBoard},
}};
constexpr std::array<std::pair<const char*, GateType>, 6> kGateTypes{{
    {"juice", GateType::Juice},
    {"cream", GateType::Cream},
    {"toppings", GateType::Toppings},
    {"plate", GateType::Plate},
    {"fry", GateType::Fry},
    {"shape", GateType::Shape},
}};
constexpr std::array<std::pair<const char*, EndingType>, 2> kEndings{{
    {"cake", EndingType::Cake},
    {"character", EndingType::Character},
}};

// Numbers are checked against the field's type before they are converted: 1e10 in an integer field or 3e38 in
// a length is refused, never wrapped or turned into an unbounded value.
template <class T> T Number(const Json& value, const char* key, const std::string& where) {
    if (!value.is_number()) throw LayoutError(where + ": \"" + key + "\" has the wrong type");
    if constexpr (std::is_integral_v<T>) {
        const double number = value.get<double>();
        if (!value.is_number_integer() && number != std::floor(number))
            throw LayoutError(where + ": \"" + key + "\" must be a whole number");
        if (number < double(std::numeric_limits<T>::min()) || number > double(std::numeric_limits<T>::max()))
            throw LayoutError(where + ": \"" + key + "\" is out of range");
        return value.is_number_unsigned() ? static_cast<T>(value.get<std::uint64_t>())
                                          : static_cast<T>(value.get<std::int64_t>());
    } else {
        const double number = value.get<double>();
        if (!std::isfinite(number) || std::abs(number) > kMaxCoordinate)
            throw LayoutError(where + ": \"" + key + "\" is out of range");
        return static_cast<T>(number);
    }
}

template <class T> T Field(const Json& object, const char* key, T fallback, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
        return Number<T>(*it, key, where);
    } else {
        try {
            return it->get<T>();
        } catch (const Json::exception&) {
            throw LayoutError(where + ": \"" + key + "\" has the wrong type");
        }
    }
}

void CheckRange(double value, double low, double high, const char* key, const std::string& where) {
    if (value < low || value > high)
        throw LayoutError(fmt::format("{}: \"{}\" must be between {} and {}", where, key, low, high));
}

template <class T> T Required(const Json& object, const char* key, const std::string& where) {
    if (!object.contains(key)) throw LayoutError(where + ": \"" + key + "\" is missing");
    return Field<T>(object, key, T{}, where);
}

LayoutItem ParseItem(const Json& json, const std::string& where) {
    if (!json.is_object()) throw LayoutError(where + ": an item must be an object");
    LayoutItem item;
    item.type = ParseName(kItemTypes, Required<std::string>(json, "type", where), where);
    item.x = Required<float>(json, "x", where);
    item.z = Required<float>(json, "z", where);
    switch (item.type) {
    case ItemType::Donut:
        if (json.contains("walk")) {
            const Json& walk = json["walk"];
            if (!walk.is_object()) throw LayoutError(where + ": \"walk\" must be an object");
            WalkSettings settings;
            settings.t = Field(walk, "t", settings.t, where);
            settings.l = Field(walk, "l", settings.l, where);
            settings.posX = Field(walk, "posX", settings.posX, where);
            settings.turn = Field(walk, "turn", settings.turn, where);
            item.walk = settings;
        }
        break;
    case ItemType::Obstacle:
        item.cube = Field(json, "cube", false, where);
        break;
    case ItemType::Drop:
        item.length = Field(json, "length", item.length, where);
        CheckRange(item.length, kMinDropLength, kMaxLevelLength, "length", where);
        break;
    case ItemType::Gate:
        item.gate = ParseName(kGateTypes, Required<std::string>(json, "gate", where), where);
        item.childIndex = Field(json, "childIndex", item.childIndex, where);
        item.materialIndex = Field(json, "materialIndex", item.materialIndex, where);
        item.creamIndex = Field(json, "creamIndex", item.creamIndex, where);
        item.shapeIndex = Field(json, "shapeIndex", item.shapeIndex, where);
        item.tag = Field<std::string>(json, "tag", "Gate", where);
        if (item.tag.find("Gate") == std::string::npos)
            throw LayoutError(where + ": a gate's \"tag\" must contain \"Gate\"");
        break;
    case ItemType::AdBoard:
        item.fixed = Field(json, "fixed", false, where);
        break;
    default:
        break;
    }
    return item;
}

} // namespace

LevelLayout ParseLevelLayout(const Json& json, const std::string& source) {
    if (!json.is_object()) throw LayoutError(source + ": a level layout must be a JSON object");
    LevelLayout layout;
    layout.name = Field<std::string>(json, "name", source, source);
    layout.length = Required<float>(json, "length", source);
    CheckRange(layout.length, kMinLevelLength, kMaxLevelLength, "length", source);
    layout.stands = Field(json, "stands", layout.stands, source);
    CheckRange(layout.stands, 0, kMaxStands, "stands", source);
    if (json.contains("ending")) {
        const Json& ending = json["ending"];
        if (!ending.is_object()) throw LayoutError(source + ": \"ending\" must be an object");
        layout.ending =
            ParseName(kEndings, Required<std::string>(ending, "type", source + " ending"), source + " ending");
        if (layout.ending == EndingType::Character) {
            layout.character = Required<std::string>(ending, "character", source + " ending");
            if (layout.character != Name::Squid && layout.character != Name::Poppy)
                throw LayoutError(source + " ending: unknown character \"" + layout.character + "\" (expected " +
                                  std::string(Name::Squid) + " or " + std::string(Name::Poppy) + ")");
        }
    }
    const Json items = json.value("items", Json::array());
    if (!items.is_array()) throw LayoutError(source + ": \"items\" must be an array");
    if (items.size() > kMaxItems)
        throw LayoutError(
            fmt::format("{}: {} items, more than the {} a level may hold", source, items.size(), kMaxItems));
    for (std::size_t i = 0; i < items.size(); ++i)
        layout.items.push_back(ParseItem(items[i], source + " item " + std::to_string(i)));
    return layout;
}

LevelLayout LoadLevelLayout(const std::filesystem::path& file) {
    auto text = platform::ReadTextFile(file);
    if (!text) throw LayoutError(file.string() + ": cannot be read");
    Json json;
    try {
        json = platform::ParseJson(*text);
    } catch (const std::exception& e) {
        throw LayoutError(file.string() + ": not valid JSON (" + e.what() + ")");
    }
    return ParseLevelLayout(json, file.filename().string());
}

std::vector<LevelLayout> LoadLevelLayouts(const std::filesystem::path& folder, const std::string& prefix) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".json" && name.starts_with(prefix)) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<LevelLayout> layouts;
    for (const auto& file : files) {
        try {
            layouts.push_back(LoadLevelLayout(file));
        } catch (const LayoutError& e) {
            platform::Log::Error("Level layout skipped: {}", e.what());
        }
    }
    return layouts;
}

const char* ItemTypeName(ItemType type) {
    for (const auto& [name, value] : kItemTypes)
        if (value == type) return name;
    return "?";
}
