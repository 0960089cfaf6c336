#include "AudioSender.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

#include "platform/crypto/Crypto.h"

namespace receiver_test {

AlacFixture MakeAlacFixture(int frame_count) {
    // FFmpeg's encoder keeps its own frame length (4096); the fmtp carries whatever it chose.
    constexpr int kFrame = 4096;
    std::vector<int32_t> samples;
    for (int i = 0; i < frame_count * kFrame; i++) {
        samples.push_back(static_cast<int32_t>(12000 * std::sin(i * 0.031)));
        samples.push_back(static_cast<int32_t>(9000 * std::sin(i * 0.017 + 1.0)));
    }
    return MakeAlacFixtureOf(samples);
}

AlacFixture MakeAlacFixtureOf(const std::vector<int32_t>& samples) {
    constexpr int kFrame = 4096;
    const AlacStream stream = EncodeAlac(samples, 2, 16, kFrame, 2);
    AlacFixture fixture;
    const unsigned char* setup = stream.info.data() + 24;
    auto be32 = [](const unsigned char* at) {
        return (static_cast<unsigned>(at[0]) << 24) | (static_cast<unsigned>(at[1]) << 16) |
               (static_cast<unsigned>(at[2]) << 8) | at[3];
    };
    fixture.fmtp = "96 " + std::to_string(be32(setup)) + " " + std::to_string(setup[4]) + " " +
                   std::to_string(setup[5]) + " " + std::to_string(setup[6]) + " " + std::to_string(setup[7]) + " " +
                   std::to_string(setup[8]) + " " + std::to_string(setup[9]) + " " +
                   std::to_string((setup[10] << 8) | setup[11]) + " " + std::to_string(be32(setup + 12)) + " " +
                   std::to_string(be32(setup + 16)) + " " + std::to_string(be32(setup + 20));
    fixture.frames = stream.frames;
    for (size_t f = 0; f < stream.frames.size(); f++) {
        const size_t frame = static_cast<size_t>(stream.frame_size) * 2;
        const std::vector<int32_t> slice(samples.begin() + static_cast<long>(f * frame),
                                         samples.begin() + static_cast<long>((f + 1) * frame));
        fixture.pcm.push_back(PcmBytes(slice, 16));
    }
    return fixture;
}

// One AES block: counter mode with the block as counter gives its encryption as keystream.
static void EncryptBlock(const rcrypto_aes_key& schedule, const unsigned char in[16], unsigned char out[16]) {
    unsigned char counter[16];
    unsigned char keystream[16] = {};
    unsigned int position = 0;
    const unsigned char zeros[16] = {};
    std::memcpy(counter, in, 16);
    new_AES_ctr128_encrypt(zeros, out, 16, &schedule, counter, keystream, &position);
}

Bytes EncryptPayload(const Bytes& payload, const unsigned char key[16], const unsigned char iv[16]) {
    rcrypto_aes_key schedule;
    rcrypto_AES_set_encrypt_key(key, 128, &schedule);
    Bytes out = payload;
    unsigned char chain[16];
    std::memcpy(chain, iv, 16);
    for (size_t at = 0; at + 16 <= out.size(); at += 16) {
        unsigned char block[16];
        for (int i = 0; i < 16; i++) {
            block[i] = out[at + i] ^ chain[i];
        }
        EncryptBlock(schedule, block, chain);
        std::memcpy(out.data() + at, chain, 16);
    }
    return out;
}

Bytes RtpPacket(unsigned short seqnum, const Bytes& payload) {
    const unsigned char header[12] = {0x80, 0x60, static_cast<unsigned char>(seqnum >> 8),
                                      static_cast<unsigned char>(seqnum), 0, 0, static_cast<unsigned char>(seqnum >> 8),
                                      static_cast<unsigned char>(seqnum), 0x12, 0x34, 0x56, 0x78};
    Bytes packet(sizeof header + payload.size());
    std::memcpy(packet.data(), header, sizeof header);
    if (!payload.empty()) {
        std::memcpy(packet.data() + sizeof header, payload.data(), payload.size());
    }
    return packet;
}

static sockaddr_in Loopback(const char* address, unsigned short port) {
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_port = htons(port);
    inet_pton(AF_INET, address, &in.sin_addr);
    return in;
}

UdpPeer::UdpPeer(const char* source) {
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local = Loopback(source, 0);
    bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
    socklen_t length = sizeof local;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length);
    port_ = ntohs(local.sin_port);
}

UdpPeer::~UdpPeer() {
    close(fd_);
}

void UdpPeer::SendTo(unsigned short port, const Bytes& datagram) {
    const sockaddr_in remote = Loopback("127.0.0.1", port);
    sendto(fd_, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&remote), sizeof remote);
}

Bytes UdpPeer::Receive(std::chrono::milliseconds limit) {
    pollfd wait{fd_, POLLIN, 0};
    if (poll(&wait, 1, static_cast<int>(limit.count())) <= 0) {
        return {};
    }
    Bytes datagram(65536);
    const ssize_t length = recv(fd_, datagram.data(), datagram.size(), 0);
    datagram.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return datagram;
}

int ConnectTcp(const char* source, unsigned short port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local = Loopback(source, 0);
    sockaddr_in remote = Loopback("127.0.0.1", port);
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace receiver_test
