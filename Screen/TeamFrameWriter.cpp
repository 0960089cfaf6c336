#include "Screen/TeamFrameWriter.h"

#include <limits>
#include <stdexcept>

namespace screen {
namespace {

void Append(std::vector<std::byte>& bytes, std::span<const std::byte> more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
}

OutgoingFrame Frame(std::span<const std::byte> header, std::string_view body,
                    const std::vector<std::filesystem::path>& files) {
    OutgoingFrame frame;
    frame.bytes.reserve(header.size() + body.size());
    Append(frame.bytes, header);
    Append(frame.bytes, std::as_bytes(std::span(body.data(), body.size())));
    frame.files = files;
    return frame;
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

bool QueueTeamReply(SocketConnection& connection, const TeamReplyHeader& header, std::string_view body,
                    const std::vector<std::filesystem::path>& files) {
    const std::string_view sent_body = header.msgLen > 0 ? body : std::string_view();
    const std::vector<std::filesystem::path> no_files;
    return connection.QueueFrame(Frame(EncodeTeamReplyHeader(header), sent_body, header.dataLen > 0 ? files : no_files));
}

TeamPushResult QueueTeamPush(TUserBase& user, std::int32_t cmd, std::string_view body,
                             const std::vector<std::filesystem::path>& files) {
    const std::shared_ptr<SocketConnection> connection = user.Context();
    if (!connection) {
        return TeamPushResult::Offline;
    }
    const std::int32_t data_length = TeamFilesSize(files);
    const TeamPushHeader header{cmd, user.PushSeq, static_cast<std::int32_t>(body.size()), data_length};
    user.PushSeq = static_cast<std::int32_t>(static_cast<std::uint32_t>(user.PushSeq) + 1U);
    connection->QueueFrame(Frame(EncodeTeamPushHeader(header), body, files));
    return TeamPushResult::Queued;
}

}  // namespace screen
