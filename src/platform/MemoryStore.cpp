/*
 * Keeps one typed entry per key in an ordered map. The typed getters share FindEntry, which finds
 * nothing when the key is absent or holds another type, and the setters share Put, which replaces
 * the old entry whole, type included.
 */
#include "platform/MemoryStore.h"

#include <cstring>

namespace platform {

// The pointer leads into the map and stays valid until that key is erased or the store is cleared.
const KeyValueStore::Entry* MemoryStore::FindEntry(std::string_view key, StoredType type) const {
    auto it = entries_.find(key);
    return it != entries_.end() && it->second.type == type ? &it->second : nullptr;
}

bool MemoryStore::Holds(const Entry& entry) const {
    const Entry* held = FindEntry(entry.key, entry.type);
    if (!held) return false;
    switch (entry.type) {
    case StoredType::Int:
        return held->intValue == entry.intValue;
    // Bit for bit, so that -0 still replaces 0.
    case StoredType::Float:
        // Comparing bits also lets a NaN count as held, which == would not.
        return std::memcmp(&held->floatValue, &entry.floatValue, sizeof(float)) == 0;
    case StoredType::Text:
        return held->textValue == entry.textValue;
    }
    return false;
}

std::int32_t MemoryStore::GetInt(std::string_view key, std::int32_t fallback) const {
    const Entry* entry = FindEntry(key, StoredType::Int);
    return entry ? entry->intValue : fallback;
}

float MemoryStore::GetFloat(std::string_view key, float fallback) const {
    const Entry* entry = FindEntry(key, StoredType::Float);
    return entry ? entry->floatValue : fallback;
}

std::string MemoryStore::GetString(std::string_view key, std::string_view fallback) const {
    const Entry* entry = FindEntry(key, StoredType::Text);
    return entry ? entry->textValue : std::string(fallback);
}

void MemoryStore::Put(Entry entry) {
    // Copied first, because the entry is moved into the map whole and keeps its own key for
    // ForEach to show.
    std::string key = entry.key;
    entries_.insert_or_assign(std::move(key), std::move(entry));
}

void MemoryStore::SetInt(std::string_view key, std::int32_t value) {
    Put({std::string(key), StoredType::Int, value, 0.0f, {}});
}

void MemoryStore::SetFloat(std::string_view key, float value) {
    Put({std::string(key), StoredType::Float, 0, value, {}});
}

void MemoryStore::SetString(std::string_view key, std::string_view value) {
    Put({std::string(key), StoredType::Text, 0, 0.0f, std::string(value)});
}

void MemoryStore::DeleteKey(std::string_view key) {
    if (auto it = entries_.find(key); it != entries_.end()) entries_.erase(it);
}

// The type does not matter here: after SetInt("a", 5), HasKey("a") is true though GetFloat("a", 1)
// gives 1.
bool MemoryStore::HasKey(std::string_view key) const {
    return entries_.find(key) != entries_.end();
}

// Visits in key order. The visitor gets the stored entries themselves and must not delete keys
// during the walk.
void MemoryStore::ForEach(const std::function<void(const Entry&)>& visit) const {
    for (const auto& [key, entry] : entries_)
        visit(entry);
}

} // namespace platform
