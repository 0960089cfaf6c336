#include "platform/log/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace platform::log {
namespace {

struct LoggerState {
    std::mutex mutex;
    std::string program = "selvara";
    bool use_stdout = false;
};

LoggerState& State() {
    static LoggerState state;
    return state;
}

Level ThresholdFromEnvironment() {
    const char* value = std::getenv("SELVARA_LOG");
    if (value == nullptr) {
        return Level::Warning;
    }
    const std::string_view setting(value);
    if (setting == "debug" || setting == "verbose")
        return Level::Debug;
    if (setting == "info")
        return Level::Info;
    if (setting == "error")
        return Level::Error;
    if (setting == "off")
        return static_cast<Level>(0);
    return Level::Warning;
}

std::atomic<int>& Threshold() {
    static std::atomic<int> threshold{static_cast<int>(ThresholdFromEnvironment())};
    return threshold;
}

const char* LevelName(Level level) {
    switch (level) {
        case Level::Error:
            return "error";
        case Level::Warning:
            return "warning";
        case Level::Info:
            return "info";
        case Level::Debug:
            return "debug";
    }
    return "log";
}

}  // namespace

void SetProgramName(std::string_view name) {
    std::lock_guard lock(State().mutex);
    State().program = std::string(name);
}

void SetUseStdout(bool use_stdout) {
    std::lock_guard lock(State().mutex);
    State().use_stdout = use_stdout;
}

void SetThreshold(Level threshold) {
    Threshold().store(static_cast<int>(threshold));
}

bool IsEnabled(Level level) {
    return static_cast<int>(level) <= Threshold().load();
}

std::string FormatLine(std::string_view program, Level level, std::string_view text) {
    std::string line;
    line.reserve(program.size() + text.size() + 16);
    line.append(program).append(" ").append(LevelName(level)).append(": ").append(text);
    if (line.empty() || line.back() != '\n') {
        line.push_back('\n');
    }
    return line;
}

namespace {

void WriteTo(std::FILE* stream, Level level, std::string_view text) {
    std::lock_guard lock(State().mutex);
    const std::string line = FormatLine(State().program, level, text);
    if (stream == nullptr) {
        stream = State().use_stdout ? stdout : stderr;
    }
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fflush(stream);
}

}  // namespace

void Write(Level level, std::string_view text) {
    if (IsEnabled(level)) {
        WriteTo(nullptr, level, text);
    }
}

void Writef(Level level, const char* format, ...) {
    if (!IsEnabled(level)) {
        return;
    }
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0) {
        va_end(args);
        return;
    }
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    Write(level, std::string_view(buffer.data(), static_cast<size_t>(length)));
}

}  // namespace platform::log

extern "C" int platform_log_enabled(int level) {
    return platform::log::IsEnabled(static_cast<platform::log::Level>(level)) ? 1 : 0;
}

extern "C" void platform_log_write(int level, const char* text) {
    if (text != nullptr) {
        platform::log::Write(static_cast<platform::log::Level>(level), text);
    }
}

extern "C" void platform_log_write_stdout(int level, const char* text) {
    const auto log_level = static_cast<platform::log::Level>(level);
    if (text != nullptr && platform::log::IsEnabled(log_level)) {
        platform::log::WriteTo(stdout, log_level, text);
    }
}
