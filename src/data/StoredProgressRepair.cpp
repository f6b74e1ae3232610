#include "data/StoredProgressRepair.h"

#include "data/OwnedText.h"
#include "data/StorePrices.h"
#include "data/StoredKeys.h"
#include "platform/CharConv.h"
#include "platform/Log.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

using platform::KeyValueStore;
using platform::Log;
using platform::StoredType;

namespace {

std::optional<KeyValueStore::Entry> FindEntry(std::string_view key) {
    std::optional<KeyValueStore::Entry> found;
    platform::KeyStore().ForEach([&](const KeyValueStore::Entry& entry) {
        if (entry.key == key) found = entry;
    });
    return found;
}

std::optional<std::int32_t> AsWholeNumber(const KeyValueStore::Entry& entry) {
    constexpr double kLow = std::numeric_limits<std::int32_t>::min(), kHigh = std::numeric_limits<std::int32_t>::max();
    double value = 0.0;
    if (entry.type == StoredType::Float) {
        value = entry.floatValue;
    } else {
        if (!platform::ParseWholeNumber(entry.textValue, value)) return std::nullopt;
    }
    if (!std::isfinite(value)) return std::nullopt;
    return static_cast<std::int32_t>(std::clamp(std::floor(value), kLow, kHigh));
}

// A balance written as a text or a float would read as the default and then be overwritten by it.
void RepairTypeOfCoins() {
    const std::optional<KeyValueStore::Entry> coins = FindEntry(Keys::Coins.name);
    if (!coins || coins->type == StoredType::Int) return;
    if (const std::optional<std::int32_t> whole = AsWholeNumber(*coins)) {
        Log::Warning("Stored \"Coins\" was a {}, not a whole number; it now reads {}", StoredTypeName(coins->type),
                     *whole);
        Keys::Coins.Set(*whole);
    } else {
        Log::Warning("Stored \"Coins\" was a {} that is no number; it now reads {}", StoredTypeName(coins->type),
                     Keys::Coins.fallback);
        Keys::Coins.Delete();
    }
}

void RepairInt(const Keys::StoredInt& key, std::int32_t low, std::int32_t high, std::int32_t repaired) {
    if (!key.Exists()) return;
    const std::int32_t value = key.Get();
    if (value >= low && value <= high) return;
    Log::Warning("Stored \"{}\" of {} was out of range; it now reads {}", key.name, value, repaired);
    key.Set(repaired);
}

void RepairIntToNearest(const Keys::StoredInt& key, std::int32_t low, std::int32_t high) {
    RepairInt(key, low, high, key.Get() < low ? low : high);
}

// Items, chain codes and unlock targets index the store's six items: anything else stops the store panel or
// the unlock panel part way with an error line each time they open.
void RepairStoreIndices() {
    constexpr std::int32_t kLast = kOwnedSlots - 1;
    for (const Keys::StoredInt* index : {&Keys::Shape, &Keys::Hand, &Keys::SelectedShape, &Keys::SelectedHand,
                                         &Keys::UnlockIndex, &Keys::UnlockHandIndex})
        RepairInt(*index, 0, kLast, index->fallback);
    // Past the table the level menu never shows again.
    RepairIntToNearest(Keys::ShapePrice, kFirstChargedPrice, kLastChargedPrice);
}

// Only the store writes these, always well formed; anything else would show owned items as locked.
void RepairOwned(const Keys::StoredText& key) {
    if (!platform::KeyStore().HasKey(key.name)) return;
    const std::string stored = key.Get();
    const OwnedText checked = CheckOwnedText(stored, key.fallback);
    if (checked.fault.empty()) return;
    Log::Warning("Stored \"{}\" of \"{}\" {}; it now reads \"{}\"", key.name, stored, checked.fault, checked.text);
    key.Set(checked.text);
}

} // namespace

void RepairStoredProgress(int regularLevelCount) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    RepairTypeOfCoins();
    RepairInt(Keys::Level, 1, kMax, 1);
    const std::int32_t levelsPlayed = Keys::Level.Get() - 1;
    const std::int32_t bonusPlayed = Keys::BonuslvlPlayed.Get();
    RepairInt(Keys::BonuslvlPlayed, 0, levelsPlayed, bonusPlayed < 0 ? 0 : levelsPlayed);
    // -1 is the stored "no failed level to replay".
    RepairInt(Keys::Restart, -1, regularLevelCount - 1, -1);
    for (const Keys::StoredInt* price : {&Keys::SpeedPrice, &Keys::ScorePrice, &Keys::ShieldPrice})
        RepairInt(*price, 1, kMax, price->fallback);
    RepairStoreIndices();
    RepairOwned(Keys::Shapes);
    RepairOwned(Keys::Hands);
}
