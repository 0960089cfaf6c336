#include "platform/bus/Frame.h"

namespace platform::bus {
namespace {

void PutLe(std::vector<std::uint8_t>& out, std::uint64_t value, int num_bytes) {
    for (int i = 0; i < num_bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

std::uint64_t GetLe(std::span<const std::uint8_t> in, std::size_t offset, int num_bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < num_bytes; ++i) {
        value |= std::uint64_t{in[offset + i]} << (8 * i);
    }
    return value;
}

bool IsKnownKind(std::uint8_t kind) {
    return kind >= static_cast<std::uint8_t>(FrameKind::Send) &&
           kind <= static_cast<std::uint8_t>(FrameKind::Reply);
}

}  // namespace

DecodeResult DecodeFrame(std::span<const std::uint8_t> buffer, std::size_t max_payload_bytes, Frame& frame) {
    if (buffer.size() < kFrameHeaderBytes) {
        return {};
    }
    const std::uint64_t magic = GetLe(buffer, 0, 4);
    const std::uint8_t kind = buffer[4];
    const std::uint64_t reserved = GetLe(buffer, 5, 3);
    const std::uint64_t payload_bytes = GetLe(buffer, 20, 4);
    if (magic != kFrameMagic || !IsKnownKind(kind) || reserved != 0) {
        return {DecodeStatus::Malformed, 0};
    }
    // Only copy data carries bytes.
    const bool may_carry_payload = kind == static_cast<std::uint8_t>(FrameKind::CopyData);
    if (payload_bytes > max_payload_bytes || (!may_carry_payload && payload_bytes != 0)) {
        return {DecodeStatus::Malformed, 0};
    }
    const std::size_t total_bytes = kFrameHeaderBytes + payload_bytes;
    if (buffer.size() < total_bytes) {
        return {DecodeStatus::NeedMore, 0, total_bytes};
    }
    frame.kind = static_cast<FrameKind>(kind);
    frame.endpoint_id = static_cast<std::uint32_t>(GetLe(buffer, 8, 4));
    frame.sequence = static_cast<std::uint32_t>(GetLe(buffer, 12, 4));
    frame.message = static_cast<std::uint32_t>(GetLe(buffer, 16, 4));
    frame.w_param = GetLe(buffer, 24, 8);
    frame.l_param = static_cast<std::int64_t>(GetLe(buffer, 32, 8));
    frame.dw_data = GetLe(buffer, 40, 8);
    frame.payload.assign(buffer.begin() + kFrameHeaderBytes, buffer.begin() + total_bytes);
    return {DecodeStatus::Complete, total_bytes, total_bytes};
}

std::vector<std::uint8_t> EncodeFrame(const Frame& frame) {
    std::vector<std::uint8_t> out;
    out.reserve(kFrameHeaderBytes + frame.payload.size());
    PutLe(out, kFrameMagic, 4);
    PutLe(out, static_cast<std::uint8_t>(frame.kind), 1);
    PutLe(out, 0, 3);
    PutLe(out, frame.endpoint_id, 4);
    PutLe(out, frame.sequence, 4);
    PutLe(out, frame.message, 4);
    PutLe(out, frame.payload.size(), 4);
    PutLe(out, frame.w_param, 8);
    PutLe(out, static_cast<std::uint64_t>(frame.l_param), 8);
    PutLe(out, frame.dw_data, 8);
    out.insert(out.end(), frame.payload.begin(), frame.payload.end());
    return out;
}

}  // namespace platform::bus
