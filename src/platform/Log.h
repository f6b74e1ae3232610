#pragma once
// Developer log lines at three levels. They go to spdlog (stderr and, where set, a file) and to an in-memory
// capture that tests and scenario reports read.

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

std::string_view LogLevelName(LogLevel level); // "log", "warning", "error"

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);

    template <class... Args> static void Info(fmt::format_string<Args...> format, Args&&... args) {
        Info(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
    }
    template <class... Args> static void Warning(fmt::format_string<Args...> format, Args&&... args) {
        Warning(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
    }
    template <class... Args> static void Error(fmt::format_string<Args...> format, Args&&... args) {
        Error(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
    }

    static void Write(LogLevel level, std::string_view text);

    // Lines written since the last ClearCaptured (a new Runtime clears them).
    static const std::vector<LogLine>& Captured();
    static void ClearCaptured();
    static bool HasCaptured(LogLevel level, std::string_view fragment);

    // Also append every line to this file (empty: stop). Console output goes to stderr.
    static void SetFile(const std::string& path);
    static void SetConsoleEnabled(bool enabled);
};

} // namespace platform
