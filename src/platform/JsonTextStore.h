#pragma once
// The key-value store kept as one JSON text in a slot of the host: the browser's local storage on the web.
// Reads come from a cache loaded at open; every write hands the whole text to the slot at once, so the slot
// always holds a complete store. A text that cannot be read is reported, kept aside and replaced by an empty
// store.

#include "platform/MemoryStore.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

// Where the text lives. Each call is synchronous.
class TextSlot {
public:
    virtual ~TextSlot() = default;
    virtual std::optional<std::string> Read() = 0;   // nothing when the slot was never written
    virtual bool Write(const std::string& text) = 0; // false when the host refused it (full, or storage off)
    virtual void KeepAside(const std::string& damaged) = 0;
};

class JsonTextStore : public KeyValueStore {
public:
    explicit JsonTextStore(std::unique_ptr<TextSlot> slot);

    std::int32_t GetInt(std::string_view key, std::int32_t fallback) const override;
    float GetFloat(std::string_view key, float fallback) const override;
    std::string GetString(std::string_view key, std::string_view fallback) const override;
    void SetInt(std::string_view key, std::int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    bool HasKey(std::string_view key) const override;
    void ForEach(const std::function<void(const Entry&)>& visit) const override;

    // The whole store as the slot keeps it.
    std::string Serialize() const;

private:
    void Load();
    void Save();

    std::unique_ptr<TextSlot> slot_;
    MemoryStore cache_;
    bool saveFailed_ = false; // reported once, then again once a save works
};

} // namespace platform
