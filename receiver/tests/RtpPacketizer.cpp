#include "RtpPacketizer.h"

namespace receiver_test {

Bytes RtpPacket(uint16_t seq, uint32_t ts, bool marker, const Bytes& payload) {
    Bytes p{0x80, static_cast<unsigned char>((marker ? 0x80 : 0) | 96), static_cast<unsigned char>(seq >> 8),
            static_cast<unsigned char>(seq), static_cast<unsigned char>(ts >> 24), static_cast<unsigned char>(ts >> 16),
            static_cast<unsigned char>(ts >> 8), static_cast<unsigned char>(ts), 0x12, 0x34, 0x56, 0x78};
    p.insert(p.end(), payload.begin(), payload.end());
    return p;
}

std::vector<Bytes> Packetize(const std::vector<Bytes>& access_units, size_t max_payload) {
    std::vector<Bytes> packets;
    uint16_t seq = 1000;
    uint32_t ts = 0;
    for (const Bytes& au : access_units) {
        std::vector<Bytes> payloads;
        Bytes stap;
        auto flush_stap = [&] {
            if (stap.empty()) {
                return;
            }
            payloads.push_back(std::move(stap));
            stap.clear();
        };
        for (const Bytes& nal : SplitNals(au)) {
            if (nal.size() + 3 <= max_payload / 4) {
                if (stap.size() + nal.size() + 2 > max_payload) {
                    flush_stap();
                }
                if (stap.empty()) {
                    stap.push_back(static_cast<unsigned char>((nal[0] & 0x60) | 24));
                }
                stap.push_back(static_cast<unsigned char>(nal.size() >> 8));
                stap.push_back(static_cast<unsigned char>(nal.size()));
                stap.insert(stap.end(), nal.begin(), nal.end());
                continue;
            }
            flush_stap();
            if (nal.size() <= max_payload) {
                payloads.push_back(nal);
                continue;
            }
            const unsigned char indicator = static_cast<unsigned char>((nal[0] & 0x60) | 28);
            for (size_t at = 1; at < nal.size();) {
                const size_t n = std::min(max_payload - 2, nal.size() - at);
                unsigned char header = nal[0] & 0x1F;
                if (at == 1) {
                    header |= 0x80;
                }
                if (at + n == nal.size()) {
                    header |= 0x40;
                }
                Bytes fu{indicator, header};
                fu.insert(fu.end(), nal.begin() + static_cast<long>(at), nal.begin() + static_cast<long>(at + n));
                payloads.push_back(std::move(fu));
                at += n;
            }
        }
        flush_stap();
        for (size_t i = 0; i < payloads.size(); i++) {
            packets.push_back(RtpPacket(seq++, ts, i + 1 == payloads.size(), payloads[i]));
        }
        ts += 3000;
    }
    return packets;
}

}  // namespace receiver_test
