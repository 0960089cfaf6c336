#include <gtest/gtest.h>

#include "RtpPacketizer.h"
#include "receiver/RtpH264Depacketizer.h"

using receiver::RtpH264Depacketizer;
using namespace receiver_test;

namespace {

struct Receiving {
    std::vector<uint8_t> space;
    RtpH264Depacketizer depacketizer;
    std::vector<Bytes> nals;
    explicit Receiving(size_t space_size = 4096) : space(space_size), depacketizer(96, space) {}
    void Feed(const Bytes& packet) {
        depacketizer.Feed(packet, [this](std::span<const uint8_t> nal) { nals.emplace_back(nal.begin(), nal.end()); });
    }
};

Bytes Fu(bool start, bool end, uint8_t type, const Bytes& data) {
    Bytes p{static_cast<unsigned char>(0x60 | 28),
            static_cast<unsigned char>((start ? 0x80 : 0) | (end ? 0x40 : 0) | type)};
    p.insert(p.end(), data.begin(), data.end());
    return p;
}

TEST(RtpH264Depacketizer, DeliversWholeNalUnits) {
    struct Case {
        const char* name;
        std::vector<Bytes> packets;
        std::vector<Bytes> nals;
    };
    const Bytes single{0x65, 1, 2, 3};
    Bytes with_extension{0x90, 96, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0xBE, 0xDE, 0, 1, 9, 9, 9, 9};
    with_extension.insert(with_extension.end(), single.begin(), single.end());
    Bytes padded = RtpPacket(1, 0, true, single);
    padded[0] |= 0x20;
    padded.insert(padded.end(), {0, 0, 3});
    Bytes csrc = RtpPacket(1, 0, true, Bytes{0, 0, 0, 7});
    csrc[0] |= 0x01;
    csrc.insert(csrc.end(), single.begin(), single.end());
    Bytes other_type = RtpPacket(1, 0, true, single);
    other_type[1] = 97;
    Bytes version1 = RtpPacket(1, 0, true, single);
    version1[0] = 0x40;
    Bytes bad_extension = RtpPacket(1, 0, true, Bytes{0xBE, 0xDE, 0x10, 0});
    bad_extension[0] |= 0x10;
    Bytes bad_padding = RtpPacket(1, 0, true, single);
    bad_padding[0] |= 0x20;
    bad_padding.back() = 200;

    const Case cases[] = {
        {"single", {RtpPacket(1, 0, true, single)}, {single}},
        {"extension skipped", {with_extension}, {single}},
        {"padding removed", {padded}, {single}},
        {"csrc skipped", {csrc}, {single}},
        {"stap-a", {RtpPacket(1, 0, true, {24, 0, 2, 0x67, 1, 0, 1, 0x68})}, {{0x67, 1}, {0x68}}},
        {"stap-a with a size past the end keeps what came before",
         {RtpPacket(1, 0, true, {24, 0, 2, 0x67, 1, 0, 9, 0x68})},
         {{0x67, 1}}},
        {"fu-a", {RtpPacket(1, 0, false, Fu(true, false, 5, {1, 2})), RtpPacket(2, 0, true, Fu(false, true, 5, {3}))},
         {{0x65, 1, 2, 3}}},
        {"fu-a without its start", {RtpPacket(2, 0, true, Fu(false, true, 5, {3}))}, {}},
        {"fu-a with a lost middle",
         {RtpPacket(1, 0, false, Fu(true, false, 5, {1})), RtpPacket(3, 0, true, Fu(false, true, 5, {3}))},
         {}},
        {"fu-a of one byte", {RtpPacket(1, 0, true, {28})}, {}},
        {"other payload type", {other_type}, {}},
        {"not version 2", {version1}, {}},
        {"extension past the end", {bad_extension}, {}},
        {"padding longer than the packet", {bad_padding}, {}},
        {"header only", {RtpPacket(1, 0, true, {})}, {}},
        {"short", {Bytes{0x80, 96, 0}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Receiving run;
        for (const Bytes& p : c.packets) {
            run.Feed(p);
        }
        EXPECT_EQ(run.nals, c.nals);
    }
}

TEST(RtpH264Depacketizer, ANalUnitLargerThanTheSpaceIsDroppedUpToTheNextStart) {
    Receiving run(16);
    testing::internal::CaptureStderr();
    run.Feed(RtpPacket(1, 0, false, Fu(true, false, 5, Bytes(10, 1))));
    run.Feed(RtpPacket(2, 0, false, Fu(false, false, 5, Bytes(10, 2))));
    run.Feed(RtpPacket(3, 0, true, Fu(false, true, 5, Bytes(1, 3))));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("dropped"), std::string::npos);
    EXPECT_TRUE(run.nals.empty());
    run.Feed(RtpPacket(4, 0, false, Fu(true, false, 1, {7})));
    run.Feed(RtpPacket(5, 0, true, Fu(false, true, 1, {8})));
    EXPECT_EQ(run.nals, std::vector<Bytes>{Bytes({0x61, 7, 8})});
}

TEST(RtpH264Depacketizer, RoundTripsThePacketizer) {
    const std::vector<Bytes> units{Bytes{0, 0, 0, 1, 0x67, 1, 2, 0, 0, 0, 1, 0x68, 3, 0, 0, 0, 1, 0x65},
                                   Bytes{0, 0, 0, 1, 0x41, 4}};
    Bytes big{0, 0, 0, 1, 0x41};
    big.resize(5000, 0x33);
    Receiving run(8192);
    for (const Bytes& p : Packetize({units[0], units[1], big}, 1200)) {
        run.Feed(p);
    }
    Bytes big_nal(big.begin() + 4, big.end());
    const std::vector<Bytes> expected{{0x67, 1, 2}, {0x68, 3}, {0x65}, {0x41, 4}, big_nal};
    EXPECT_EQ(run.nals, expected);
}

}  // namespace
