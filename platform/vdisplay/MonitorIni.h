#pragma once
// "NvVMonitor.ini": the virtual monitor's size, the width on the first line and the height on the second.
// The display driver and the software device's backend read it by the same rules: a line is cut at 127
// characters (the rest of a longer line is passed over), and each value is read as C's atoi reads it.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform::vdisplay {

inline constexpr const char* kMonitorIniName = "NvVMonitor.ini";
inline constexpr int kDefaultMonitorWidth = 3200;
inline constexpr int kDefaultMonitorHeight = 1080;

enum class IniStatus { Read, Missing, ReadError };

struct MonitorIni {
    IniStatus status = IniStatus::Missing;
    // As read, 0 and negative values included; the defaults when the file was not read.
    int width = kDefaultMonitorWidth;
    int height = kDefaultMonitorHeight;
};

MonitorIni ReadMonitorIni(const std::filesystem::path& path);
// The two lines of an ini text.
MonitorIni ParseMonitorIni(std::string_view text);

// One line from cursor: characters up to a LF or a 0 byte, at most 127 kept. The cursor stops on the LF or
// the 0 byte (or the end of the text).
std::string ReadIniLine(std::string_view text, std::size_t& cursor);
// Blanks, an optional sign, decimal digits up to the first other character; 0 without a digit. A value beyond
// the int range gives the int limit on its side.
int IniNumber(std::string_view text);

}  // namespace platform::vdisplay
