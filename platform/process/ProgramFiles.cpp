#include "platform/process/ProgramFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <utility>

namespace platform::process {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kProgramFiles{{
    {"Skylo.exe", "Skylo"},
    {"QorRoom.exe", "QorRoom"},
    {"Orvel.exe", "Orvel"},
    {"Kelvane.exe", "Kelvane"},
    {"QorSubProcess.exe", "QorSubProcess"},
    {"QorRoomStandard.exe", "QorRoomStandard"},
    {"QorRoomLive.exe", "QorRoomLive"},
    {"Vistrel.exe", "Vistrel"},
    {"upgrade.exe", "upgrade"},
    {"NvVMonitorApp.exe", "NvVMonitorApp"},
    {"Corvane.exe", "Corvane"},
}};

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

std::optional<std::string> LinuxFileName(std::string_view program_file_name) {
    for (const auto& [windows_name, linux_name] : kProgramFiles) {
        if (SameIgnoringAsciiCase(windows_name, program_file_name)) {
            return std::string(linux_name);
        }
    }
    return std::nullopt;
}

std::filesystem::path ProgramDir() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path(error) : self.parent_path();
}

std::filesystem::path ProgramPathIn(const std::filesystem::path& folder, std::string_view program_file_name) {
    const std::optional<std::string> file_name = LinuxFileName(program_file_name);
    return file_name ? folder / *file_name : std::filesystem::path();
}

std::filesystem::path ProgramPath(std::string_view program_file_name) {
    return ProgramPathIn(ProgramDir(), program_file_name);
}

bool ProgramExistsIn(const std::filesystem::path& folder, std::string_view program_file_name) {
    const std::filesystem::path path = ProgramPathIn(folder, program_file_name);
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

}  // namespace platform::process
