/*
 * Sends each log line to an in-memory list, to a stderr logger and, once SetFile has opened one,
 * to a file logger. The level methods hand their text to Write, which works on one shared state
 * built on first use. The list fills even while the console is off. Nothing here locks and the
 * loggers are spdlog's single-threaded kind, so calls must come from one thread.
 */
#include "platform/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <memory>

namespace platform {
namespace {

struct LogState {
    std::vector<LogLine> captured;
    std::shared_ptr<spdlog::logger> console = [] {
        auto logger = spdlog::stderr_color_st("frimblo");
        logger->set_pattern("[%l] %v");
        return logger;
    }();
    std::shared_ptr<spdlog::logger> file;
    bool consoleEnabled = true;
};

LogState& State() {
    static LogState state;
    return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return spdlog::level::info;
    case LogLevel::Warning:
        return spdlog::level::warn;
    case LogLevel::Error:
        return spdlog::level::err;
    }
    return spdlog::level::info;
}

} // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "log";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "log";
}

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    state.captured.push_back({level, std::string(text)});
    // The text goes in as a finished message, so braces in it are not read as format fields.
    if (state.consoleEnabled) state.console->log(ToSpd(level), text);
    if (state.file) {
        state.file->log(ToSpd(level), text);
        state.file->flush();
    }
}

// This is the live list, not a copy: a later Write or ClearCaptured changes what the caller holds.
const std::vector<LogLine>& Log::Captured() {
    return State().captured;
}
void Log::ClearCaptured() {
    State().captured.clear();
}

bool Log::HasCaptured(LogLevel level, std::string_view fragment) {
    for (const LogLine& line : State().captured)
        if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
    return false;
}

void Log::SetFile(const std::string& path) {
    LogState& state = State();
    // Dropped before the new file is opened, so when opening fails the error line below goes to
    // the list and the enabled console, and logging carries on without a file.
    state.file.reset();
    if (path.empty()) return;
    try {
        // Built directly, not by spdlog's factory, so the name is not registered and a later
        // SetFile can use it again.
        state.file = std::make_shared<spdlog::logger>("frimblo-file",
                                                      std::make_shared<spdlog::sinks::basic_file_sink_st>(path, false));
        state.file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
    } catch (const spdlog::spdlog_ex& e) {
        Error("Cannot open the log file {}: {}", path, e.what());
    }
}

void Log::SetConsoleEnabled(bool enabled) {
    State().consoleEnabled = enabled;
}

} // namespace platform
