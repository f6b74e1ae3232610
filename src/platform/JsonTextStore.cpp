/*
 * Keeps a whole store as one JSON text in a slot that the store owns. Construction loads the slot
 * into `cache_`, and every later change or deletion updates the cache first and then writes the
 * complete text again through Save. The text is an object with a version and an `entries` object,
 * which maps each key to its type and value; ReadEntry and Serialize must agree on that shape.
 */
#include "platform/JsonTextStore.h"

#include "platform/JsonLimits.h"
#include "platform/Log.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <stdexcept>

namespace platform {
namespace {

using Json = nlohmann::json;

constexpr int kFormatVersion = 1;

// One stored value back from its JSON; throws std::invalid_argument naming what is wrong.
KeyValueStore::Entry ReadEntry(const std::string& key, const Json& stored) {
    if (!stored.is_object() || !stored.contains("type") || !stored.contains("value"))
        throw std::invalid_argument("key \"" + key + "\" has no type and value");
    const Json& type = stored["type"];
    const Json& value = stored["value"];
    KeyValueStore::Entry entry;
    entry.key = key;
    if (type == "int" && value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        // Checked at 64 bits before narrowing: 2147483648 is refused here, where the cast alone
        // would turn it into -2147483648.
        if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max())
            throw std::invalid_argument("key \"" + key + "\" holds an int out of range");
        entry.type = StoredType::Int;
        entry.intValue = static_cast<std::int32_t>(number);
    } else if (type == "float" && value.is_number()) {
        entry.type = StoredType::Float;
        entry.floatValue = value.get<float>();
    } else if (type == "text" && value.is_string()) {
        entry.type = StoredType::Text;
        entry.textValue = value.get<std::string>();
    } else {
        throw std::invalid_argument("key \"" + key + "\" holds a value that is not its type");
    }
    return entry;
}

} // namespace

JsonTextStore::JsonTextStore(std::unique_ptr<TextSlot> slot) : slot_(std::move(slot)) {
    Load();
}

void JsonTextStore::Load() {
    const std::optional<std::string> text = slot_->Read();
    // A slot without a text is a fresh start, not an error: the cache stays empty and nothing is
    // written.
    if (!text) return;
    try {
        const Json document = ParseJson(*text);
        // A missing version reads as 0 and is refused, while a version stored as text makes
        // value() throw; both end in the catch below.
        if (!document.is_object() || document.value("version", 0) != kFormatVersion || !document.contains("entries") ||
            !document["entries"].is_object())
            throw std::invalid_argument("not a store of version " + std::to_string(kFormatVersion));
        for (const auto& [key, stored] : document["entries"].items())
            cache_.Put(ReadEntry(key, stored));
    } catch (const std::exception& e) {
        Log::Error("The store could not be read ({}): it was kept aside and the game starts from an empty store",
                   e.what());
        // Entries read before the faulty one are already in the cache, so one bad entry drops them
        // all.
        cache_.Clear();
        // The unreadable text is handed over before Save writes the empty store to the slot.
        slot_->KeepAside(*text);
        Save();
    }
}

std::string JsonTextStore::Serialize() const {
    // Starts as an object because a default Json is null: an empty store would then be written
    // with null entries, which Load refuses.
    Json entries = Json::object();
    cache_.ForEach([&](const Entry& entry) {
        Json value;
        if (entry.type == StoredType::Int) value = entry.intValue;
        if (entry.type == StoredType::Float) value = entry.floatValue;
        if (entry.type == StoredType::Text) value = entry.textValue;
        entries[entry.key] = {{"type", StoredTypeName(entry.type)}, {"value", value}};
    });
    // A text that is no UTF-8 would make the whole dump throw and lose this write and every later one.
    return Json{{"version", kFormatVersion}, {"entries", entries}}.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void JsonTextStore::Save() {
    const bool saved = slot_->Write(Serialize());
    // Logs only when the outcome changes: after one failed save, further failures in a row are
    // silent, and the next success is reported once.
    if (!saved && !saveFailed_) Log::Error("The store could not be saved: progress is kept only until the page closes");
    if (saved && saveFailed_) Log::Info("The store is saved again");
    saveFailed_ = !saved;
}

// The slot takes the whole text at once, whatever changed.
void JsonTextStore::Persist(const Entry& /*entry*/) {
    // Relies on the cache already holding the change, since Save writes what the cache contains.
    Save();
}

void JsonTextStore::DeleteKey(std::string_view key) {
    // An unknown key ends here, which spares a rewrite of the whole text.
    if (!cache_.HasKey(key)) return;
    cache_.DeleteKey(key);
    Save();
}

} // namespace platform
