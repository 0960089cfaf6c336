#pragma once
// A RAOP audio sender for the stream tests: ALAC fixtures from FFmpeg's encoder, AES-CBC as senders encrypt,
// RTP packets and loopback sockets bound to a chosen source address.

#include <chrono>
#include <string>
#include <vector>

#include "AudioEncoders.h"

namespace receiver_test {

struct AlacFixture {
    std::string fmtp;               // "96 4096 0 16 ..." as the SDP carries it
    std::vector<Bytes> frames;      // one ALAC frame per packet
    std::vector<Bytes> pcm;         // what each frame decodes to
};

AlacFixture MakeAlacFixture(int frame_count);
// The same for a given interleaved 16-bit stereo signal.
AlacFixture MakeAlacFixtureOf(const std::vector<int32_t>& stereo);

// The leading whole 16-byte blocks encrypted with AES-128-CBC from the IV; the rest stays as it is.
Bytes EncryptPayload(const Bytes& payload, const unsigned char key[16], const unsigned char iv[16]);
Bytes RtpPacket(unsigned short seqnum, const Bytes& payload);

class UdpPeer {
public:
    explicit UdpPeer(const char* source = "127.0.0.1");
    ~UdpPeer();
    UdpPeer(const UdpPeer&) = delete;
    UdpPeer& operator=(const UdpPeer&) = delete;

    unsigned short port() const { return port_; }
    void SendTo(unsigned short port, const Bytes& datagram);
    // One datagram within the limit, or empty.
    Bytes Receive(std::chrono::milliseconds limit);

private:
    int fd_ = -1;
    unsigned short port_ = 0;
};

// A TCP client connected from the given source address, or -1.
int ConnectTcp(const char* source, unsigned short port);

}  // namespace receiver_test
