#pragma once
// A key-value store held in memory: for tests, and as the cache in front of the SQLite store.

#include "platform/KeyValueStore.h"

#include <map>

namespace platform {

class MemoryStore : public KeyValueStore {
public:
    std::int32_t GetInt(std::string_view key, std::int32_t fallback) const override;
    float GetFloat(std::string_view key, float fallback) const override;
    std::string GetString(std::string_view key, std::string_view fallback) const override;
    void SetInt(std::string_view key, std::int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    bool HasKey(std::string_view key) const override;
    void ForEach(const std::function<void(const Entry&)>& visit) const override;

    void Put(Entry entry);
    // Whether the store already holds this very key, type and value.
    bool Holds(const Entry& entry) const;
    void Clear() { entries_.clear(); }

private:
    const Entry* FindEntry(std::string_view key, StoredType type) const;
    std::map<std::string, Entry, std::less<>> entries_;
};

} // namespace platform
