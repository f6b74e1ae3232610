#pragma once
// The key-value store kept as one JSON text in a slot of the host: the browser's local storage on the web.
// Reads come from a cache loaded at open; every write hands the whole text to the slot at once, so the slot
// always holds a complete store. A text that cannot be read is reported, kept aside and replaced by an empty
// store.

#include "platform/CachedStore.h"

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

class JsonTextStore final : public CachedStore {
public:
    explicit JsonTextStore(std::unique_ptr<TextSlot> slot);

    void DeleteKey(std::string_view key) override;

    // The whole store as the slot keeps it.
    std::string Serialize() const;

private:
    void Load();
    void Persist(const Entry& entry) override;
    void Save();

    std::unique_ptr<TextSlot> slot_;
    bool saveFailed_ = false; // reported once, then again once a save works
};

} // namespace platform
