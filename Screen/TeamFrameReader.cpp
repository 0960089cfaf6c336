#include "Screen/TeamFrameReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace screen {
namespace {

constexpr std::size_t kReadChunkSize = 64 * 1024;

// Reads in chunks so that memory grows with the bytes that actually arrive, not with what a header claims.
std::string ReadIntoMemory(ByteReader& reader, std::size_t length) {
    std::string bytes;
    while (bytes.size() < length) {
        const std::size_t chunk = std::min(kReadChunkSize, length - bytes.size());
        const std::size_t offset = bytes.size();
        bytes.resize(offset + chunk);
        reader.ReadExact(std::as_writable_bytes(std::span(bytes.data() + offset, chunk)));
    }
    return bytes;
}

// Owns a spool file until the attachment takes it over; a failed read removes the partial file.
class SpoolFile {
  public:
    explicit SpoolFile(std::filesystem::path path) : path_(std::move(path)) {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ < 0) {
            throw std::system_error(errno, std::generic_category(), "cannot create " + path_.string());
        }
    }
    ~SpoolFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (!path_.empty()) {
            ::unlink(path_.c_str());
        }
    }
    SpoolFile(const SpoolFile&) = delete;
    SpoolFile& operator=(const SpoolFile&) = delete;

    void Append(std::span<const std::byte> bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t written = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                throw std::system_error(errno, std::generic_category(), "cannot write " + path_.string());
            }
            done += static_cast<std::size_t>(written);
        }
    }

    std::filesystem::path Release() {
        if (::close(fd_) != 0) {
            fd_ = -1;
            throw std::system_error(errno, std::generic_category(), "cannot write " + path_.string());
        }
        fd_ = -1;
        return std::exchange(path_, {});
    }

  private:
    std::filesystem::path path_;
    int fd_ = -1;
};

std::unique_ptr<TeamAttachment> ReadIntoFile(ByteReader& reader, std::size_t length,
                                             const TeamTempFilePath& new_temp_file_path) {
    if (!new_temp_file_path) {
        throw std::logic_error("no temporary folder for large attachments");
    }
    SpoolFile file(new_temp_file_path());
    std::array<std::byte, kReadChunkSize> chunk{};
    std::size_t remaining = length;
    while (remaining > 0) {
        const std::size_t size = std::min(chunk.size(), remaining);
        const std::span<std::byte> part(chunk.data(), size);
        reader.ReadExact(part);
        file.Append(part);
        remaining -= size;
    }
    return TeamAttachment::InTemporaryFile(file.Release());
}

}  // namespace

TeamRequest ReadTeamRequest(ByteReader& reader, const TeamTempFilePath& new_temp_file_path) {
    TeamRequest request;
    std::array<std::byte, kTeamRequestHeaderSize> header_bytes{};
    reader.ReadExact(header_bytes);
    request.header = DecodeTeamRequestHeader(header_bytes);
    request.check = CheckTeamRequestHeader(request.header);
    if (request.check != TeamHeaderCheck::Ok) {
        return request;
    }
    request.body = ReadIntoMemory(reader, static_cast<std::size_t>(request.header.msgLen));
    const std::int32_t data_length = request.header.dataLen;
    if (data_length <= 0) {
        return request;
    }
    if (data_length <= kTeamMaxInMemoryAttachment) {
        request.attachment =
            TeamAttachment::InMemory(ReadIntoMemory(reader, static_cast<std::size_t>(data_length)));
    } else {
        request.attachment = ReadIntoFile(reader, static_cast<std::size_t>(data_length), new_temp_file_path);
    }
    return request;
}

}  // namespace screen
