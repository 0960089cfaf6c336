#include "Screen/TeamFrameWriter.h"

#include <limits>
#include <mutex>
#include <stdexcept>

namespace screen {
namespace {

std::span<const std::byte> BytesOf(std::string_view text) {
    return std::as_bytes(std::span(text.data(), text.size()));
}

// Closes the connection's write buffer however the frame ends.
class WriteBufferScope {
  public:
    explicit WriteBufferScope(SocketConnection& connection) : connection_(connection) {
        connection_.OpenWriteBuffer();
    }
    ~WriteBufferScope() { connection_.CloseWriteBuffer(); }
    WriteBufferScope(const WriteBufferScope&) = delete;
    WriteBufferScope& operator=(const WriteBufferScope&) = delete;

  private:
    SocketConnection& connection_;
};

void WriteFiles(SocketConnection& connection, const std::vector<std::filesystem::path>& files) {
    for (const std::filesystem::path& file : files) {
        connection.WriteFile(file);
    }
}

}  // namespace

std::int32_t TeamFilesSize(const std::vector<std::filesystem::path>& files) {
    std::uintmax_t total = 0;
    for (const std::filesystem::path& file : files) {
        total += std::filesystem::file_size(file);
        if (total > static_cast<std::uintmax_t>(std::numeric_limits<std::int32_t>::max())) {
            throw std::length_error("reply files exceed the 32-bit data length");
        }
    }
    return static_cast<std::int32_t>(total);
}

void WriteTeamReply(SocketConnection& connection, const TeamReplyHeader& header, std::string_view body,
                    const std::vector<std::filesystem::path>& files) {
    {
        // Header and body leave as one send; the peer sees the same bytes as from separate writes.
        const WriteBufferScope buffer(connection);
        connection.Write(EncodeTeamReplyHeader(header));
        if (header.msgLen > 0) {
            connection.Write(BytesOf(body));
        }
        connection.FlushWriteBuffer();
    }
    if (header.dataLen > 0) {
        WriteFiles(connection, files);
    }
}

TeamPushResult WriteTeamPush(TUserBase& user, std::int32_t cmd, std::string_view body,
                             const std::vector<std::filesystem::path>& files) {
    std::unique_lock lock(user.Lock, std::try_to_lock);
    if (!lock.owns_lock()) {
        return TeamPushResult::LockBusy;
    }
    return WriteTeamPushHoldingLock(user, cmd, body, files);
}

TeamPushResult WriteTeamPushHoldingLock(TUserBase& user, std::int32_t cmd, std::string_view body,
                                        const std::vector<std::filesystem::path>& files) {
    const std::shared_ptr<SocketConnection> connection = user.Context();
    if (!connection) {
        return TeamPushResult::Offline;
    }
    const std::int32_t data_length = TeamFilesSize(files);
    const TeamPushHeader header{cmd, user.PushSeq, static_cast<std::int32_t>(body.size()), data_length};
    user.PushSeq = static_cast<std::int32_t>(static_cast<std::uint32_t>(user.PushSeq) + 1U);
    {
        const WriteBufferScope buffer(*connection);
        connection->Write(EncodeTeamPushHeader(header));
        connection->Write(BytesOf(body));
        connection->FlushWriteBuffer();
    }
    WriteFiles(*connection, files);
    return TeamPushResult::Written;
}

}  // namespace screen
