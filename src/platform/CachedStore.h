#pragma once
// A key-value store that answers every read from a copy in memory and hands each change on to where the values
// are kept (a file, a slot of the host). Each store deletes in its own way.

#include "platform/MemoryStore.h"

namespace platform {

class CachedStore : public KeyValueStore {
public:
    std::int32_t GetInt(std::string_view key, std::int32_t fallback) const override;
    float GetFloat(std::string_view key, float fallback) const override;
    std::string GetString(std::string_view key, std::string_view fallback) const override;
    void SetInt(std::string_view key, std::int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void ForEach(const std::function<void(const Entry&)>& visit) const override;

protected:
    // Keeps `entry`, which the cache already holds.
    virtual void Persist(const Entry& entry) = 0;

    MemoryStore cache_;

private:
    void Change(Entry entry);
};

} // namespace platform
