#pragma once
// The sending side of RFC 6184 for the tests: single NAL units, STAP-A for runs of small ones, FU-A for
// those larger than the payload size.

#include <vector>

#include "H264Clip.h"

namespace receiver_test {

std::vector<Bytes> Packetize(const std::vector<Bytes>& access_units, size_t max_payload = 1200);

// One RTP header (version 2, payload type 96) before the payload.
Bytes RtpPacket(uint16_t sequence, uint32_t timestamp, bool marker, const Bytes& payload);

}  // namespace receiver_test
