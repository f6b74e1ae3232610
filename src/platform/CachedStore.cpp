/*
 * Answers reads from cache_ alone and sends each typed write through Change, so a value can be
 * read back as soon as it is set.
 */
#include "platform/CachedStore.h"

namespace platform {

std::int32_t CachedStore::GetInt(std::string_view key, std::int32_t fallback) const {
    return cache_.GetInt(key, fallback);
}

float CachedStore::GetFloat(std::string_view key, float fallback) const {
    return cache_.GetFloat(key, fallback);
}

std::string CachedStore::GetString(std::string_view key, std::string_view fallback) const {
    return cache_.GetString(key, fallback);
}

bool CachedStore::HasKey(std::string_view key) const {
    return cache_.HasKey(key);
}

void CachedStore::ForEach(const std::function<void(const Entry&)>& visit) const {
    cache_.ForEach(visit);
}

void CachedStore::SetInt(std::string_view key, std::int32_t value) {
    // The value fields of the other types are filled with zero or left empty; the type tag tells
    // which one counts.
    Change({std::string(key), StoredType::Int, value, 0.0f, {}});
}

void CachedStore::SetFloat(std::string_view key, float value) {
    Change({std::string(key), StoredType::Float, 0, value, {}});
}

void CachedStore::SetString(std::string_view key, std::string_view value) {
    Change({std::string(key), StoredType::Text, 0, 0.0f, std::string(value)});
}

void CachedStore::Change(Entry entry) {
    // The cache comes first, and entry is not moved into it because Persist still needs it whole.
    cache_.Put(entry);
    Persist(entry);
}

} // namespace platform
