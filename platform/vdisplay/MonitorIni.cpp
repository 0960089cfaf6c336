#include "platform/vdisplay/MonitorIni.h"

#include <climits>
#include <cstdint>
#include <fstream>
#include <system_error>

namespace platform::vdisplay {

namespace {

constexpr std::size_t kLineLimit = 127;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::string ReadIniLine(std::string_view text, std::size_t& cursor) {
    std::string line;
    while (cursor < text.size() && text[cursor] != '\n' && text[cursor] != '\0') {
        if (line.size() < kLineLimit) {
            line.push_back(text[cursor]);
        }
        ++cursor;
    }
    return line;
}

int IniNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate the magnitude with room for INT_MIN and saturate beyond it.
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(INT_MIN) : INT_MAX;
    std::int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > limit) {
            return negative ? INT_MIN : INT_MAX;
        }
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

MonitorIni ParseMonitorIni(std::string_view text) {
    std::size_t cursor = 0;
    const std::string first = ReadIniLine(text, cursor);
    if (cursor < text.size()) {
        ++cursor;  // the LF or 0 byte that ended line 1
    }
    const std::string second = ReadIniLine(text, cursor);
    return MonitorIni{IniStatus::Read, IniNumber(first), IniNumber(second)};
}

MonitorIni ReadMonitorIni(const std::filesystem::path& path) {
    std::error_code error;
    // A folder of that name cannot be opened as a file (as on Windows), though open(2) would take it.
    if (std::filesystem::is_directory(path, error)) {
        return MonitorIni{IniStatus::Missing};
    }
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) {
        return MonitorIni{IniStatus::Missing};
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        return MonitorIni{IniStatus::ReadError};
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (static_cast<std::uintmax_t>(file.gcount()) != size) {
        return MonitorIni{IniStatus::ReadError};
    }
    return ParseMonitorIni(text);
}

}  // namespace platform::vdisplay
