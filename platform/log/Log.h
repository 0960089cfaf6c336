#pragma once
// The suite's one diagnostics channel: English lines "<program> <level>: <text>" on standard error (or
// standard output where a program asks for it). Quiet by default: only errors and warnings are written;
// SELVARA_LOG=debug|info|warning|error|off chooses another threshold. Never log secrets or image data.

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/log/LogC.h"

namespace platform::log {

enum class Level {
    Error = PLATFORM_LOG_ERROR,
    Warning = PLATFORM_LOG_WARNING,
    Info = PLATFORM_LOG_INFO,
    Debug = PLATFORM_LOG_DEBUG
};

// Program name shown at the start of each line; set once from main.
void SetProgramName(std::string_view name);
// Write to standard output instead of standard error (console programs that report there).
void SetUseStdout(bool use_stdout);
// Threshold: messages above it are dropped. Reads SELVARA_LOG on first use unless set here.
void SetThreshold(Level threshold);
bool IsEnabled(Level level);

void Write(Level level, std::string_view text);
void Writef(Level level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Formats a line as Write would print it; tests and other sinks use it.
std::string FormatLine(std::string_view program, Level level, std::string_view text);

inline void Error(std::string_view text) {
    Write(Level::Error, text);
}
inline void Warning(std::string_view text) {
    Write(Level::Warning, text);
}
inline void Info(std::string_view text) {
    Write(Level::Info, text);
}
inline void Debug(std::string_view text) {
    Write(Level::Debug, text);
}

}  // namespace platform::log
