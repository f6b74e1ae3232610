#pragma once
// Text resources by path under the assets folder ("LevelJson/data" is assets/LevelJson/data.json), and JSON
// records filled by field name through nlohmann::json.

#include "platform/JsonFwd.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Resources {
public:
    // The folder resources are read from; the build's assets folder unless set.
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();

    // The text of `path` (tried as given, then with ".json" and ".txt"); nothing when absent or when the path
    // would leave the assets folder.
    static std::optional<std::string> LoadText(std::string_view path);
    // The parsed JSON of a text resource; nothing, with an error line, when absent or malformed.
    static std::optional<Json> LoadJson(std::string_view path);
};

std::optional<std::string> ReadTextFile(const std::filesystem::path& file);

} // namespace platform
