#pragma once
// Wire format of one bus frame: a fixed little-endian header and, for copy data only, a payload. Frames come
// from other processes, so the decoder refuses anything that is not exactly one of ours.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform::bus {

enum class FrameKind : std::uint8_t {
    Send = 1,
    Post = 2,
    CopyData = 3,
    Reply = 4,
};

struct Frame {
    FrameKind kind = FrameKind::Send;
    std::uint32_t endpoint_id = 0;
    std::uint32_t sequence = 0;
    std::uint32_t message = 0;
    std::uint64_t w_param = 0;
    // lParam of a request, the handler's result in a reply.
    std::int64_t l_param = 0;
    std::uint64_t dw_data = 0;
    std::vector<std::uint8_t> payload;
};

inline constexpr std::size_t kFrameHeaderBytes = 48;
inline constexpr std::uint32_t kFrameMagic = 0x31425653;  // "SVB1"

enum class DecodeStatus {
    NeedMore,
    Complete,
    Malformed,
};

struct DecodeResult {
    DecodeStatus status = DecodeStatus::NeedMore;
    // Bytes of the buffer the complete frame took.
    std::size_t consumed_bytes = 0;
    // The whole frame's size, known (and within bounds) once its header is in, also while more is needed.
    std::size_t frame_bytes = 0;
};

// Decodes the frame at the start of buffer. A bad header is Malformed as soon as the header is in, before any
// payload is awaited; max_payload_bytes bounds the payload.
DecodeResult DecodeFrame(std::span<const std::uint8_t> buffer, std::size_t max_payload_bytes, Frame& frame);
std::vector<std::uint8_t> EncodeFrame(const Frame& frame);

}  // namespace platform::bus
