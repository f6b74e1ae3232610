#pragma once
// What the content tests share: a layout from its JSON text, and the error lines logged so far.

#include "content/LevelLayout.h"
#include "platform/Log.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

inline LevelLayout Layout(const std::string& json) {
    return ParseLevelLayout(nlohmann::json::parse(json), "test layout");
}

inline std::vector<std::string> Errors() {
    std::vector<std::string> errors;
    for (const platform::LogLine& line : platform::Log::Captured())
        if (line.level == platform::LogLevel::Error) errors.push_back(line.text);
    return errors;
}
