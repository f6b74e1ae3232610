/*
 * Keeps one named text in the browser's local storage behind the TextSlot interface. The slot
 * passes C strings to two JavaScript functions, which catch what the browser throws and turn it
 * into a null or false result.
 */
#include "app/web/WebStorage.h"

#include <emscripten.h>

#include <cstdlib>

namespace {

// Each returns null or false when storage is off (some private modes) or full.
// clang-format off
EM_JS(char*, ReadLocalStorage, (const char* name), {
    try {
        const text = window.localStorage.getItem(UTF8ToString(name));
        // A missing entry becomes null and then nullopt in Read, while a stored empty text still
        // gets a buffer of one byte and comes back as an empty string.
        if (text === null) return 0;
        const size = lengthBytesUTF8(text) + 1;
        const copy = _malloc(size);
        stringToUTF8(text, copy, size);
        return copy;
    } catch (e) {
        console.warn("frimblo: local storage cannot be read: " + e);
        return 0;
    }
});

EM_JS(bool, WriteLocalStorage, (const char* name, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(name), UTF8ToString(text));
        return true;
    } catch (e) {
        console.warn("frimblo: local storage cannot be written: " + e);
        return false;
    }
});
// clang-format on

class LocalStorageSlot : public platform::TextSlot {
public:
    explicit LocalStorageSlot(std::string name) : name_(std::move(name)) {}

    std::optional<std::string> Read() override {
        char* text = ReadLocalStorage(name_.c_str());
        if (!text) return std::nullopt;
        // Copied before the free, because the buffer was allocated by the JavaScript side and
        // belongs to this call.
        std::string copy = text;
        std::free(text);
        return copy;
    }
    bool Write(const std::string& text) override { return WriteLocalStorage(name_.c_str(), text.c_str()); }
    void KeepAside(const std::string& damaged) override {
        WriteLocalStorage((name_ + ".damaged").c_str(), damaged.c_str());
    }

private:
    std::string name_;
};

} // namespace

std::unique_ptr<platform::TextSlot> MakeLocalStorageSlot(std::string name) {
    return std::make_unique<LocalStorageSlot>(std::move(name));
}
