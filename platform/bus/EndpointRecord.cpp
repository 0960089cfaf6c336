#include "platform/bus/EndpointRecord.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <charconv>
#include <cstdio>

#include "platform/bus/UniqueFd.h"

namespace platform::bus {
namespace {

constexpr std::size_t kMaxRecordBytes = 64 * 1024;
constexpr char kRecordSignature[] = "SVE1";

void PutLength(std::string& out, std::size_t length) {
    out += std::to_string(length);
    out += ':';
}

bool TakeField(const std::string& bytes, std::size_t& offset, std::string& field) {
    const std::size_t colon = bytes.find(':', offset);
    if (colon == std::string::npos) {
        return false;
    }
    std::size_t length = 0;
    const auto [end, error] = std::from_chars(bytes.data() + offset, bytes.data() + colon, length);
    if (error != std::errc() || end != bytes.data() + colon || length > bytes.size() - colon - 1) {
        return false;
    }
    field = bytes.substr(colon + 1, length);
    offset = colon + 1 + length;
    return true;
}

bool ParseHandle(const std::string& stem, HWND& window) {
    const std::size_t dash = stem.find('-');
    if (dash == std::string::npos) {
        return false;
    }
    std::uint32_t pid = 0;
    std::uint32_t id = 0;
    const char* begin = stem.data();
    const auto pid_result = std::from_chars(begin, begin + dash, pid);
    const auto id_result = std::from_chars(begin + dash + 1, begin + stem.size(), id);
    if (pid_result.ec != std::errc() || pid_result.ptr != begin + dash || id_result.ec != std::errc() ||
        id_result.ptr != begin + stem.size() || pid == 0 || id == 0) {
        return false;
    }
    window = MakeHandle(static_cast<pid_t>(pid), id);
    return true;
}

}  // namespace

std::filesystem::path EndpointFile(const std::filesystem::path& dir, HWND window, const char* extension) {
    std::array<char, 64> name{};
    std::snprintf(name.data(), name.size(), "%u-%u.%s", static_cast<unsigned>(HandlePid(window)),
                  static_cast<unsigned>(HandleEndpointId(window)), extension);
    return dir / name.data();
}

std::string EncodeRecord(const EndpointRecord& record) {
    std::string out = kRecordSignature;
    out += record.is_visible ? '1' : '0';
    PutLength(out, record.class_name.size());
    out += record.class_name;
    PutLength(out, record.caption.size());
    out += record.caption;
    return out;
}

std::optional<EndpointRecord> DecodeRecord(const std::string& bytes) {
    const std::size_t signature_bytes = sizeof(kRecordSignature) - 1;
    if (bytes.size() < signature_bytes + 1 || bytes.compare(0, signature_bytes, kRecordSignature) != 0) {
        return std::nullopt;
    }
    EndpointRecord record;
    const char visible = bytes[signature_bytes];
    if (visible != '0' && visible != '1') {
        return std::nullopt;
    }
    record.is_visible = visible == '1';
    std::size_t offset = signature_bytes + 1;
    if (!TakeField(bytes, offset, record.class_name) || !TakeField(bytes, offset, record.caption) ||
        offset != bytes.size()) {
        return std::nullopt;
    }
    return record;
}

bool WriteRecord(const std::filesystem::path& dir, HWND window, const EndpointRecord& record) {
    static std::atomic<unsigned> temp_counter{0};
    const std::filesystem::path final_path = EndpointFile(dir, window, "ep");
    const std::filesystem::path temp_path =
        final_path.string() + ".tmp" + std::to_string(temp_counter.fetch_add(1));
    const std::string bytes = EncodeRecord(record);
    {
        UniqueFd fd(::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!fd.IsValid() ||
            ::write(fd.Get(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            ::unlink(temp_path.c_str());
            return false;
        }
    }
    if (::rename(temp_path.c_str(), final_path.c_str()) != 0) {
        ::unlink(temp_path.c_str());
        return false;
    }
    return true;
}

std::optional<EndpointRecord> ReadRecord(const std::filesystem::path& dir, HWND window) {
    UniqueFd fd(::open(EndpointFile(dir, window, "ep").c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd.IsValid()) {
        return std::nullopt;
    }
    std::string bytes(kMaxRecordBytes + 1, '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(fd.Get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    if (filled > kMaxRecordBytes) {
        return std::nullopt;
    }
    bytes.resize(filled);
    return DecodeRecord(bytes);
}

bool IsOwnerAlive(const std::filesystem::path& dir, HWND window) {
    UniqueFd fd(::open(EndpointFile(dir, window, "lock").c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd.IsValid()) {
        // No lock file: a half-removed endpoint.
        RemoveEndpointFiles(dir, window);
        return false;
    }
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        return true;
    }
    RemoveEndpointFiles(dir, window);
    return false;
}

std::vector<HWND> ListRecordedEndpoints(const std::filesystem::path& dir) {
    std::vector<HWND> windows;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        const std::filesystem::path& path = entry.path();
        HWND window = kNoWindow;
        if (path.extension() == ".ep" && ParseHandle(path.stem().string(), window)) {
            windows.push_back(window);
        }
    }
    return windows;
}

void RemoveEndpointFiles(const std::filesystem::path& dir, HWND window) {
    // The record goes first so that finders stop seeing the endpoint before its socket disappears.
    ::unlink(EndpointFile(dir, window, "ep").c_str());
    ::unlink(EndpointFile(dir, window, "sock").c_str());
    ::unlink(EndpointFile(dir, window, "lock").c_str());
}

}  // namespace platform::bus
