#pragma once
// A level as level designers write it (assets/levels/*.json): the floor's length, the ending, the finish
// stands and the placed items. This format is kept stable; tests and scenarios write it too.
//
// {"name": "Level 1", "length": 300, "ending": {"type": "cake"}, "stands": 3,
//  "items": [{"type": "donut", "x": 0, "z": 20}, {"type": "gate", "gate": "toppings", "topping": "cherry", "x": 0,
//  "z": 60}]}
//
// Gate settings, in words (the names the game gives the decorations, juice materials and shape templates) or as
// the numbers older files use; given both, they must agree:
//   toppings  "topping": bunties 1, nuts 2, strawberry 3, sprinkles 4, cherry 5, kiwi 6, pine 7 ("childIndex")
//   juice     "layer": bottom 3, top 5 ("childIndex"), required;
//             "juice": strawberry 0, fried 1, orange 2, lime 3, blueberry 4, grape 5, yellow 6, pink 7
//             ("materialIndex", default 0)
//   cream     "creamIndex" 1 (pink), 2 (yellow) or 3 (grape), default 1
//   shape     "shape": star 0, heart 1, octa 2, dough 3, square 4, plain 5, glazed 6, unicorn 7 ("shapeIndex",
//             default 1). Numbers up to 5 give the player's selected shape and 6 turns only dough; star, heart
//             and octa gates are tagged "Gate_Star", "Gate_Heart", "Gate_Starry" unless "tag" says otherwise,
//             so the level hides the one that would give the player's own shape.
// A number that names nothing the gate can give is refused with the file and the item, like any bad item.

#include "platform/Resources.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

enum class EndingType { Cake, Character };

enum class ItemType { Donut, Cash, Obstacle, Drop, Magnet, Sell, Shop, Thief, Customer, Unicorn, Gate, AdBoard };
enum class GateType { Juice, Cream, Toppings, Plate, Fry, Shape };

struct WalkSettings {
    float t = 10.0f;
    float l = 10.0f;
    float posX = -5.0f;
    bool turn = false;
};

struct LayoutItem {
    ItemType type = ItemType::Donut;
    float x = 0.0f;
    float z = 0.0f;
    std::optional<WalkSettings> walk; // donut
    bool cube = false;                // obstacle: a crusher whose parent carries an animator
    float length = 10.0f;             // drop: extent along z
    float width = 12.0f;              // drop: extent across the track (12: all of it)
    GateType gate = GateType::Juice;  // gate
    int childIndex = 0;               // juice (3 bottom, 5 top) and toppings (1..7)
    int materialIndex = 0;            // juice
    int creamIndex = 1;               // cream
    int shapeIndex = 1;               // shape
    std::string tag;                  // shape: "Gate_Star", "Gate_Heart", "Gate_Starry" or another "...Gate..."
    bool fixed = false;               // ad board
};

struct LevelLayout {
    std::string name;
    float length = 200.0f;
    EndingType ending = EndingType::Cake;
    std::string character; // the character of a character ending: "Squid", "Poppy", ...
    std::string hint;      // shown over the track ahead of the start: what this level teaches
    int stands = 3;
    std::vector<LayoutItem> items;
};

// What a layout may hold, so that no file can hang a level's build or put the finish out of reach.
inline constexpr float kMinLevelLength = 10.0f;
inline constexpr float kMaxLevelLength = 20000.0f;
inline constexpr float kMinDropLength = 0.5f;
inline constexpr float kMinDropWidth = 0.5f;
inline constexpr float kMaxDropWidth = 12.0f; // the whole track
inline constexpr float kMaxCoordinate = 100000.0f;
inline constexpr int kMaxStands = 100;
inline constexpr std::size_t kMaxItems = 5000;

// A layout that cannot be read: the message names the file (or source) and the item.
class LayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

LevelLayout ParseLevelLayout(const platform::Json& json, const std::string& source);
LevelLayout LoadLevelLayout(const std::filesystem::path& file);
// Every *.json under `folder` whose name starts with `prefix`, in file-name order; a bad file is skipped with
// an error line naming it.
std::vector<LevelLayout> LoadLevelLayouts(const std::filesystem::path& folder, const std::string& prefix);

const char* ItemTypeName(ItemType type);
// The words a gate setting ("topping", "layer", "juice", "shape") may be given in, in the order of their numbers;
// empty for any other key.
std::vector<std::string> GateSettingWords(std::string_view key);
