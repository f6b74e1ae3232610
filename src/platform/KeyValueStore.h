#pragma once
// The persistent key-value store: 32-bit integers, floats and texts by key. Each read names its own default;
// a key holding another type reads as that default. Every write goes straight to storage.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum class StoredType { Int, Float, Text };

// "int", "float" or "text", as reports and stored texts name the types.
constexpr const char* StoredTypeName(StoredType type) {
    switch (type) {
    case StoredType::Int:
        return "int";
    case StoredType::Float:
        return "float";
    case StoredType::Text:
        return "text";
    }
    return "text";
}

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual std::int32_t GetInt(std::string_view key, std::int32_t fallback) const = 0;
    virtual float GetFloat(std::string_view key, float fallback) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view fallback) const = 0;
    virtual void SetInt(std::string_view key, std::int32_t value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual bool HasKey(std::string_view key) const = 0;

    // For reports and tests only: the game itself never lists keys.
    struct Entry {
        std::string key;
        StoredType type;
        std::int32_t intValue = 0;
        float floatValue = 0.0f;
        std::string textValue;
    };
    virtual void ForEach(const std::function<void(const Entry&)>& visit) const = 0;
};

} // namespace platform
