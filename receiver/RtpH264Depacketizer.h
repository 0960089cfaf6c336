#pragma once
// The receiving side of RFC 6184 (H.264 over RTP): single NAL unit packets, STAP-A aggregates and FU-A
// fragments become whole NAL units (without start codes). Fragments are reassembled in space the owner
// gives; a NAL unit larger than that space is dropped up to the next fragment start.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace receiver {

class RtpH264Depacketizer {
public:
    using NalSink = std::function<void(std::span<const uint8_t> nal)>;

    RtpH264Depacketizer(int payload_type, std::span<uint8_t> reassembly);

    // Every whole NAL unit the packet completes goes to sink; broken packets are dropped.
    void Feed(std::span<const uint8_t> packet, const NalSink& sink);

private:
    void FeedFragment(std::span<const uint8_t> payload, uint16_t sequence, const NalSink& sink);

    int payload_type_;
    std::span<uint8_t> space_;
    size_t fragment_length_ = 0;
    bool in_fragment_ = false;
    uint16_t last_sequence_ = 0;
};

}  // namespace receiver
