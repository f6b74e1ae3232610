/*
 * Reads text files below a settable root folder and parses them as JSON on request. LoadJson goes
 * through LoadText, which refuses paths that could climb out of the root and tries several
 * endings. Missing and malformed resources both come back as nullopt, and LoadJson also logs which
 * of the two it was.
 */
#include "platform/Resources.h"

#include "platform/JsonLimits.h"
#include "platform/Log.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#ifndef FRIMBLO_ASSETS_DIR
#define FRIMBLO_ASSETS_DIR "assets"
#endif

namespace platform {
namespace {

std::filesystem::path& RootPath() {
    static std::filesystem::path root = FRIMBLO_ASSETS_DIR;
    return root;
}

// Judges the path by its parts alone, so "a/../b" is refused too, although it would end up inside.
bool StaysInside(const std::filesystem::path& relative) {
    if (relative.is_absolute()) return false;
    for (const auto& part : relative)
        if (part == "..") return false;
    return true;
}

} // namespace

void Resources::SetRoot(std::filesystem::path root) {
    RootPath() = std::move(root);
}
const std::filesystem::path& Resources::Root() {
    return RootPath();
}

std::optional<std::string> ReadTextFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    const std::filesystem::path relative(path);
    if (!StaysInside(relative)) return std::nullopt;
    for (const char* extension : {"", ".json", ".txt"}) {
        std::filesystem::path file = Root() / relative;
        // Appends to the whole name instead of replacing an extension: "data.v2" is also tried as
        // "data.v2.json".
        file += extension;
        std::error_code error;
        if (std::filesystem::is_regular_file(file, error))
            if (auto text = ReadTextFile(file)) return text;
    }
    return std::nullopt;
}

std::optional<Json> Resources::LoadJson(std::string_view path) {
    auto text = LoadText(path);
    if (!text) {
        Log::Error("Resource {} not found", path);
        return std::nullopt;
    }
    try {
        return ParseJson(*text);
    } catch (const std::exception& e) {
        Log::Error("Resource {} is not valid JSON: {}", path, e.what());
        return std::nullopt;
    }
}

} // namespace platform
