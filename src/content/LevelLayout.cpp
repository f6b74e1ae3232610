/*
 * Reads level files into LevelLayout values and refuses anything outside the format with a
 * LayoutError. LoadLevelLayouts picks files from a folder, LoadLevelLayout reads one,
 * ParseLevelLayout takes the top-level fields, and ParseItem and ParseGate take each placed item.
 * A `where` text is passed down and extended on the way, so a message names its source and item.
 * The small readers Field, Required, Number and GateSetting do the type and range checks, which
 * lets the parsers store their results directly. One bad value rejects its whole layout, and only
 * the folder loader carries on after that.
 */
#include "content/LevelLayout.h"

#include "platform/JsonLimits.h"
#include "platform/Log.h"
#include "run/Tags.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using platform::Json;

// The match is exact, case included: "Donut" is not "donut". On a miss the table itself supplies
// the list of accepted names, so the message follows any change to the table.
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

// Read in both directions, by ParseName for files and by ItemTypeName for display. An item type
// without a row here cannot be written in a level and shows as "?".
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
        // The checks are made on a double, which holds every 32-bit integer exactly, so the limits
        // compare without rounding.
        const double number = value.get<double>();
        // A number written as 3.0 passes as 3, while 3.5 is refused.
        if (!value.is_number_integer() && number != std::floor(number))
            throw LayoutError(where + ": \"" + key + "\" must be a whole number");
        if (number < double(std::numeric_limits<T>::min()) || number > double(std::numeric_limits<T>::max()))
            throw LayoutError(where + ": \"" + key + "\" is out of range");
        // A fraction-style number such as 3.0 takes the signed branch; the range check above has
        // already made sure that it fits.
        return value.is_number_unsigned() ? static_cast<T>(value.get<std::uint64_t>())
                                          : static_cast<T>(value.get<std::int64_t>());
    } else {
        const double number = value.get<double>();
        // This bound covers every float field, the walk settings included. Fields with tighter
        // limits go through CheckRange afterwards.
        if (!std::isfinite(number) || std::abs(number) > kMaxCoordinate)
            throw LayoutError(where + ": \"" + key + "\" is out of range");
        return static_cast<T>(number);
    }
}

// The fallback stands in for a missing key only. A key that is present with the wrong type throws,
// and so does an explicit null.
template <class T> T Field(const Json& object, const char* key, T fallback, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    // bool counts as arithmetic in C++, so it is excluded by name and read as a JSON true or
    // false; 0 and 1 are refused for it.
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
        return Number<T>(*it, key, where);
    } else {
        // The JSON library's exception is turned into a LayoutError, the one type the folder
        // loader catches.
        try {
            return it->get<T>();
        } catch (const Json::exception&) {
            throw LayoutError(where + ": \"" + key + "\" has the wrong type");
        }
    }
}

// Both ends are allowed. Taking doubles lets the int and float fields share one check.
void CheckRange(double value, double low, double high, const char* key, const std::string& where) {
    if (value < low || value > high)
        throw LayoutError(fmt::format("{}: \"{}\" must be between {} and {}", where, key, low, high));
}

template <class T> T Required(const Json& object, const char* key, const std::string& where) {
    // Checked before Field is called, so the T{} passed there only fills the parameter and is
    // never returned.
    if (!object.contains(key)) throw LayoutError(where + ": \"" + key + "\" is missing");
    return Field<T>(object, key, T{}, where);
}

// The words a layout may use for gate settings: the names the game gives the decorations, materials and
// shape templates (listed in LevelLayout.h).
using Words = std::vector<std::pair<const char*, int>>;
// Entries are kept in the order of their numbers, because GateSettingWords hands them out as they
// stand. The numbers need not start at 0 or be continuous: toppings start at 1, and layers are
// only 3 and 5.
const Words kToppingWords{{"bunties", 1}, {"nuts", 2}, {"strawberry", 3}, {"sprinkles", 4},
                          {"cherry", 5},  {"kiwi", 6}, {"pine", 7}};
const Words kLayerWords{{"bottom", 3}, {"top", 5}};
const Words kJuiceWords{{"strawberry", 0}, {"fried", 1}, {"orange", 2}, {"lime", 3},
                        {"blueberry", 4},  {"grape", 5}, {"yellow", 6}, {"pink", 7}};
const Words kShapeWords{{"star", 0},   {"heart", 1}, {"octa", 2},   {"dough", 3},
                        {"square", 4}, {"plain", 5}, {"glazed", 6}, {"unicorn", 7}};
// Cream has no word table, so ParseGate checks its number against 1 to this count.
constexpr int kCreamVariants = 3;

std::string WordList(const Words& words) {
    std::string list;
    for (const auto& [word, number] : words)
        list += std::string(list.empty() ? "" : ", ") + word;
    return list;
}

// One gate setting, as a word or as its number (older files); when both are given they must agree. The
// number must name something the game has: a gate that could never do anything is refused.
int GateSetting(const Json& json, const char* wordKey, const Words& words, const char* numberKey,
                std::optional<int> fallback, const std::string& where) {
    std::optional<int> number;
    // The number is read even when a word is given, so a badly typed number is refused beside a
    // valid word.
    if (json.contains(numberKey)) number = Field(json, numberKey, 0, where);
    if (json.contains(wordKey)) {
        const std::string word = Field<std::string>(json, wordKey, "", where);
        const auto found =
            std::find_if(words.begin(), words.end(), [&](const auto& entry) { return word == entry.first; });
        if (found == words.end())
            throw LayoutError(
                fmt::format("{}: unknown \"{}\" \"{}\" (expected one of {})", where, wordKey, word, WordList(words)));
        // "cherry" with "childIndex" 5 passes; with 4 it is refused, since neither value can be
        // taken as the intended one.
        if (number && *number != found->second)
            throw LayoutError(
                fmt::format("{}: \"{}\" \"{}\" and \"{}\" {} disagree", where, wordKey, word, numberKey, *number));
        // A word needs no further check, as its number comes from the table.
        return found->second;
    }
    // An empty fallback makes the setting required. A given fallback goes through the same table
    // check as a number from the file.
    if (!number) number = fallback;
    if (!number) throw LayoutError(fmt::format("{}: \"{}\" is missing (one of {})", where, wordKey, WordList(words)));
    // Compares with the listed numbers rather than a range, so layer 4 is refused although it lies
    // between 3 and 5.
    const bool known =
        std::any_of(words.begin(), words.end(), [&](const auto& entry) { return entry.second == *number; });
    if (!known)
        throw LayoutError(fmt::format("{}: \"{}\" {} names nothing this gate can give ({} would)", where, numberKey,
                                      *number, WordList(words)));
    return *number;
}

// The shape gates the level set-up hides when they would give the player's own shape.
std::string ShapeGateTag(int shapeIndex) {
    // Shapes from 3 up share the plain tag.
    switch (shapeIndex) {
    case 0:
        return std::string(Tag::GateStar);
    case 1:
        return std::string(Tag::GateHeart);
    case 2:
        return std::string(Tag::GateStarry);
    default:
        return "Gate";
    }
}

void ParseGate(const Json& json, LayoutItem& item, const std::string& where) {
    item.gate = ParseName(kGateTypes, Required<std::string>(json, "gate", where), where);
    std::string tag = "Gate";
    switch (item.gate) {
    case GateType::Juice:
        // The layer has no default and must be given, whereas the juice below falls back to 0,
        // strawberry.
        item.childIndex = GateSetting(json, "layer", kLayerWords, "childIndex", std::nullopt, where);
        item.materialIndex = GateSetting(json, "juice", kJuiceWords, "materialIndex", 0, where);
        break;
    case GateType::Toppings:
        item.childIndex = GateSetting(json, "topping", kToppingWords, "childIndex", std::nullopt, where);
        break;
    case GateType::Cream:
        // The fallback is the item's own default of 1, so a cream gate with no settings is valid.
        item.creamIndex = Field(json, "creamIndex", item.creamIndex, where);
        CheckRange(item.creamIndex, 1, kCreamVariants, "creamIndex", where);
        break;
    case GateType::Shape:
        item.shapeIndex = GateSetting(json, "shape", kShapeWords, "shapeIndex", item.shapeIndex, where);
        // Only the word form picks a special tag: "shape" "star" gives Tag::GateStar, while
        // "shapeIndex" 0 alone leaves "Gate".
        if (json.contains("shape")) tag = ShapeGateTag(item.shapeIndex);
        break;
    case GateType::Plate:
    case GateType::Fry:
        break;
    }
    // A tag in the file wins over the one chosen above, but must still contain "Gate" with that
    // capital.
    item.tag = Field<std::string>(json, "tag", tag, where);
    if (item.tag.find("Gate") == std::string::npos)
        throw LayoutError(where + ": a gate's \"tag\" must contain \"Gate\"");
}

LayoutItem ParseItem(const Json& json, const std::string& where) {
    if (!json.is_object()) throw LayoutError(where + ": an item must be an object");
    LayoutItem item;
    item.type = ParseName(kItemTypes, Required<std::string>(json, "type", where), where);
    item.x = Required<float>(json, "x", where);
    item.z = Required<float>(json, "z", where);
    // Settings are read for the type they belong to and ignored elsewhere: a "length" on a donut
    // has no effect and raises no error.
    switch (item.type) {
    case ItemType::Donut:
        // Presence is what counts. An empty "walk" object still sets the optional, with the
        // defaults of WalkSettings, while leaving the key out keeps it empty.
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
        item.width = Field(json, "width", item.width, where);
        CheckRange(item.width, kMinDropWidth, kMaxDropWidth, "width", where);
        break;
    case ItemType::Gate:
        ParseGate(json, item, where);
        break;
    case ItemType::AdBoard:
        item.fixed = Field(json, "fixed", false, where);
        break;
    // The remaining types have nothing beyond their position.
    default:
        break;
    }
    return item;
}

} // namespace

LevelLayout ParseLevelLayout(const Json& json, const std::string& source) {
    if (!json.is_object()) throw LayoutError(source + ": a level layout must be a JSON object");
    LevelLayout layout;
    // A level without a name is called after its source, which for a loaded file is the file name
    // with its extension.
    layout.name = Field<std::string>(json, "name", source, source);
    layout.length = Required<float>(json, "length", source);
    CheckRange(layout.length, kMinLevelLength, kMaxLevelLength, "length", source);
    layout.stands = Field(json, "stands", layout.stands, source);
    layout.hint = Field<std::string>(json, "hint", "", source);
    CheckRange(layout.stands, 0, kMaxStands, "stands", source);
    // Without this key the layout keeps its default, the cake ending.
    if (json.contains("ending")) {
        const Json& ending = json["ending"];
        if (!ending.is_object()) throw LayoutError(source + ": \"ending\" must be an object");
        layout.ending =
            ParseName(kEndings, Required<std::string>(ending, "type", source + " ending"), source + " ending");
        // The character is required and checked for this ending only; a cake ending ignores the
        // key.
        if (layout.ending == EndingType::Character) {
            layout.character = Required<std::string>(ending, "character", source + " ending");
            if (layout.character != Name::Squid && layout.character != Name::Poppy)
                throw LayoutError(source + " ending: unknown character \"" + layout.character + "\" (expected " +
                                  std::string(Name::Squid) + " or " + std::string(Name::Poppy) + ")");
        }
    }
    // A missing list becomes an empty one, so a level with no items is valid. A null or an object
    // is refused just below.
    const Json items = json.value("items", Json::array());
    if (!items.is_array()) throw LayoutError(source + ": \"items\" must be an array");
    // Counted before any item is parsed, so an oversized list costs no parsing.
    if (items.size() > kMaxItems)
        throw LayoutError(
            fmt::format("{}: {} items, more than the {} a level may hold", source, items.size(), kMaxItems));
    // Items are numbered from 0 in messages, so "item 0" is the first in the file.
    for (std::size_t i = 0; i < items.size(); ++i)
        layout.items.push_back(ParseItem(items[i], source + " item " + std::to_string(i)));
    return layout;
}

LevelLayout LoadLevelLayout(const std::filesystem::path& file) {
    auto text = platform::ReadTextFile(file);
    if (!text) throw LayoutError(file.string() + ": cannot be read");
    Json json;
    try {
        // Every parse failure is rethrown as a LayoutError, so a file with broken JSON is skipped
        // by the folder loader like any other bad one.
        json = platform::ParseJson(*text);
    } catch (const std::exception& e) {
        throw LayoutError(file.string() + ": not valid JSON (" + e.what() + ")");
    }
    return ParseLevelLayout(json, file.filename().string());
}

std::vector<LevelLayout> LoadLevelLayouts(const std::filesystem::path& folder, const std::string& prefix) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // With the error code passed in, a folder that cannot be opened gives no entries instead of an
    // exception, and the result is an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".json" && name.starts_with(prefix)) files.push_back(entry.path());
    }
    // Directory order is unspecified, so sorting makes the result repeatable. It goes by text:
    // "level10.json" comes before "level2.json".
    std::sort(files.begin(), files.end());
    std::vector<LevelLayout> layouts;
    for (const auto& file : files) {
        try {
            // A skipped file leaves no gap, so the layouts after it move up one place in the
            // result.
            layouts.push_back(LoadLevelLayout(file));
        } catch (const LayoutError& e) {
            platform::Log::Error("Level layout skipped: {}", e.what());
        }
    }
    return layouts;
}

std::vector<std::string> GateSettingWords(std::string_view key) {
    const Words* words = key == "topping" ? &kToppingWords
                         : key == "layer" ? &kLayerWords
                         : key == "juice" ? &kJuiceWords
                         : key == "shape" ? &kShapeWords
                                          : nullptr;
    // Stays empty for an unknown key, where `words` is null.
    std::vector<std::string> list;
    if (words)
        for (const auto& [word, number] : *words)
            list.emplace_back(word);
    return list;
}

// The name returned is a string literal from the table, so the caller may keep the pointer and
// must not free it.
const char* ItemTypeName(ItemType type) {
    for (const auto& [name, value] : kItemTypes)
        if (value == type) return name;
    return "?";
}
