// Registered message numbers: one shared table per user in the bus folder, one name per line; a name's number
// is kFirstRegisteredMessage plus its line. Every process of the user therefore gets the same number.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/bus/Bus.h"
#include "platform/bus/UniqueFd.h"
#include "platform/log/Log.h"

namespace platform::bus {
namespace {

constexpr std::size_t kMaxRegisteredMessages = 0x10000 - kFirstRegisteredMessage;
constexpr std::size_t kMaxNameBytes = 255;

bool SameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        const auto lower = [](char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        };
        return lower(x) == lower(y);
    });
}

std::optional<std::string> ReadAll(int fd) {
    std::string content;
    std::array<char, 4096> chunk{};
    for (;;) {
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            return content;
        }
        content.append(chunk.data(), static_cast<std::size_t>(got));
    }
}

}  // namespace

UINT RegisterWindowMessage(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameBytes || name.find('\n') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
        return 0;
    }
    std::filesystem::path path;
    try {
        path = BusDir() / "messages";
    } catch (const BusError& error) {
        platform::log::Error(error.what());
        return 0;
    }
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd.IsValid() || ::flock(fd.Get(), LOCK_EX) != 0) {
        platform::log::Writef(platform::log::Level::Error, "cannot open the message table: %s",
                              std::strerror(errno));
        return 0;
    }
    const std::optional<std::string> content = ReadAll(fd.Get());
    if (!content) {
        return 0;
    }
    std::size_t index = 0;
    std::size_t line_start = 0;
    while (line_start < content->size()) {
        const std::size_t line_end = content->find('\n', line_start);
        if (line_end == std::string::npos) {
            // A line cut short by a crash: writing after it would merge names.
            platform::log::Error("the message table is damaged");
            return 0;
        }
        if (SameName(std::string_view(*content).substr(line_start, line_end - line_start), name)) {
            return kFirstRegisteredMessage + static_cast<UINT>(index);
        }
        ++index;
        line_start = line_end + 1;
    }
    if (index >= kMaxRegisteredMessages) {
        return 0;
    }
    const std::string line = std::string(name) + '\n';
    if (::write(fd.Get(), line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        return 0;
    }
    return kFirstRegisteredMessage + static_cast<UINT>(index);
}

}  // namespace platform::bus
