#include "platform/paths/RemovableDrives.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace platform::paths {
namespace {

namespace fs = std::filesystem;

// The mount table writes space, tab, newline and backslash in a field as \ooo.
std::string Unescape(const std::string& field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string digits = field.substr(i + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string::npos) {
                text.push_back(static_cast<char>(std::stoi(digits, nullptr, 8)));
                i += 3;
                continue;
            }
        }
        text.push_back(field[i]);
    }
    return text;
}

bool FlagSet(const fs::path& flag) {
    std::ifstream in(flag);
    int value = 0;
    return in >> value && value == 1;
}

// A whole disk has <sysfs>/block/<name>; a partition is a folder inside its disk's folder.
bool IsRemovable(const std::string& device_name, const fs::path& block) {
    std::error_code error;
    if (fs::exists(block / device_name, error)) {
        return FlagSet(block / device_name / "removable");
    }
    for (fs::directory_iterator it(block, error), end; !error && it != end; it.increment(error)) {
        if (fs::exists(it->path() / device_name / "partition", error)) {
            return FlagSet(it->path() / "removable");
        }
    }
    return false;
}

}  // namespace

std::optional<std::string> FirstRemovableMountPoint(const std::string& mount_table, const std::string& sysfs) {
    std::ifstream table(mount_table);
    std::string line;
    const fs::path block = fs::path(sysfs) / "block";
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string device;
        std::string mount_point;
        if (!(fields >> device >> mount_point) || device.rfind("/dev/", 0) != 0) {
            continue;
        }
        std::error_code error;
        fs::path node = Unescape(device);
        // /dev/disk/by-label/... and the like lead to the real node.
        if (const fs::path real = fs::canonical(node, error); !error) {
            node = real;
        }
        if (IsRemovable(node.filename().string(), block)) {
            return Unescape(mount_point);
        }
    }
    return std::nullopt;
}

}  // namespace platform::paths
