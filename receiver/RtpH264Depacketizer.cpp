#include "receiver/RtpH264Depacketizer.h"

#include <cstring>

#include "platform/log/Log.h"

namespace receiver {
namespace {

constexpr size_t kRtpHeader = 12;
constexpr uint8_t kStapA = 24;
constexpr uint8_t kFuA = 28;

uint16_t Be16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

}  // namespace

RtpH264Depacketizer::RtpH264Depacketizer(int payload_type, std::span<uint8_t> reassembly)
    : payload_type_(payload_type), space_(reassembly) {}

void RtpH264Depacketizer::Feed(std::span<const uint8_t> packet, const NalSink& sink) {
    const size_t size = packet.size();
    if (size < kRtpHeader || (packet[0] >> 6) != 2 || (packet[1] & 0x7F) != payload_type_) {
        return;
    }
    size_t begin = kRtpHeader + 4u * (packet[0] & 0x0F);
    size_t end = size;
    if (packet[0] & 0x10) {  // header extension: 16-bit profile, 16-bit length in words
        if (begin + 4 > size) {
            return;
        }
        begin += 4 + 4u * Be16(&packet[begin + 2]);
    }
    if (packet[0] & 0x20) {  // padding: its count is the last byte
        const size_t pad = packet[size - 1];
        if (pad == 0 || pad > size) {
            return;
        }
        end = size - pad;
    }
    if (begin >= end) {
        return;
    }
    const uint16_t sequence = Be16(&packet[2]);
    const std::span<const uint8_t> payload = packet.subspan(begin, end - begin);
    const uint8_t type = payload[0] & 0x1F;
    if (type >= 1 && type <= 23) {
        sink(payload);
    } else if (type == kStapA) {
        size_t at = 1;
        while (at + 2 <= payload.size()) {
            const size_t n = Be16(&payload[at]);
            at += 2;
            if (n == 0 || n > payload.size() - at) {
                break;
            }
            sink(payload.subspan(at, n));
            at += n;
        }
    } else if (type == kFuA) {
        FeedFragment(payload, sequence, sink);
    }
    last_sequence_ = sequence;
}

void RtpH264Depacketizer::FeedFragment(std::span<const uint8_t> payload, uint16_t sequence, const NalSink& sink) {
    if (payload.size() < 2) {
        in_fragment_ = false;
        return;
    }
    const uint8_t header = payload[1];
    const bool start = header & 0x80;
    const bool end = header & 0x40;
    const std::span<const uint8_t> data = payload.subspan(2);
    if (start) {
        in_fragment_ = !space_.empty();
        fragment_length_ = 0;
        if (in_fragment_) {
            space_[0] = static_cast<uint8_t>((payload[0] & 0xE0) | (header & 0x1F));
            fragment_length_ = 1;
        }
    } else if (in_fragment_ && sequence != static_cast<uint16_t>(last_sequence_ + 1)) {
        in_fragment_ = false;  // a lost fragment leaves a broken NAL unit
    }
    if (!in_fragment_) {
        return;
    }
    if (data.size() > space_.size() - fragment_length_) {
        platform::log::Writef(platform::log::Level::Warning, "RTP H.264: NAL unit larger than %zu bytes dropped",
                              space_.size());
        in_fragment_ = false;
        return;
    }
    std::memcpy(space_.data() + fragment_length_, data.data(), data.size());
    fragment_length_ += data.size();
    if (end) {
        in_fragment_ = false;
        sink(space_.first(fragment_length_));
    }
}

}  // namespace receiver
