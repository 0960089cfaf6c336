// Byte layout of the team frames: headers, limits, reply numbers and the error body.

#include <gtest/gtest.h>

#include <limits>

#include "Screen/Team.pb.h"
#include "Screen/TeamFrame.h"
#include "TeamTestClient.h"

namespace screen {
namespace {

using test::Hex;
using test::ToHex;

template <std::size_t N>
std::string AsText(const std::array<std::byte, N>& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), N);
}

template <std::size_t N>
std::span<const std::byte, N> AsSpan(const std::string& bytes) {
    return std::span<const std::byte, N>(reinterpret_cast<const std::byte*>(bytes.data()), N);
}

struct RequestCase {
    TeamRequestHeader header;
    const char* hex;
};

TEST(TeamFrame, RequestHeadersEncodeBigEndianAndDecodeBack) {
    const RequestCase cases[] = {
        {{100000, 7, 0, 0}, "00 01 86 A0 00 00 00 07 00 00 00 00 00 00 00 00"},
        {{701001, -1, 6, -5}, "00 0A B2 49 FF FF FF FF 00 00 00 06 FF FF FF FB"},
        {{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), 0x100000,
          0x6400000},
         "80 00 00 00 7F FF FF FF 00 10 00 00 06 40 00 00"},
    };
    for (const RequestCase& c : cases) {
        const std::string bytes = Hex(c.hex);
        EXPECT_EQ(ToHex(AsText(EncodeTeamRequestHeader(c.header))), ToHex(bytes));
        EXPECT_EQ(DecodeTeamRequestHeader(AsSpan<kTeamRequestHeaderSize>(bytes)), c.header);
    }
}

TEST(TeamFrame, ReplyAndPushHeadersEncodeBigEndianAndDecodeBack) {
    const TeamReplyHeader unknown_command{124, 9, 101000, 6, 0};
    const std::string reply_bytes = Hex("00 00 00 7C 00 00 00 09 00 01 8A 88 00 00 00 06 00 00 00 00");
    EXPECT_EQ(ToHex(AsText(EncodeTeamReplyHeader(unknown_command))), ToHex(reply_bytes));
    EXPECT_EQ(DecodeTeamReplyHeader(AsSpan<kTeamReplyHeaderSize>(reply_bytes)), unknown_command);

    const TeamPushHeader status_push{703001, 1, 4, 0};
    const std::string push_bytes = Hex("00 0A BA 19 00 00 00 01 00 00 00 04 00 00 00 00");
    EXPECT_EQ(ToHex(AsText(EncodeTeamPushHeader(status_push))), ToHex(push_bytes));
    EXPECT_EQ(DecodeTeamPushHeader(AsSpan<kTeamPushHeaderSize>(push_bytes)), status_push);
}

TEST(TeamFrame, ReplyCmdIsRequestPlusOneExceptHeartBeat) {
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {100000, 100000},
        {701001, 701002},
        {701003, 701004},
        {703002, 703003},
        {801001, 801002},
        {123, 124},
        {-1, 0},
        // Wraps as the peers' 32-bit arithmetic does instead of overflowing.
        {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()},
    };
    for (const auto& [request, reply] : cases) {
        EXPECT_EQ(TeamReplyCmd(request), reply) << request;
    }
}

TEST(TeamFrame, PushCmdsAreTheTwoPushNumbersOnly) {
    EXPECT_TRUE(IsTeamPushCmd(702001));
    EXPECT_TRUE(IsTeamPushCmd(703001));
    for (const std::int32_t reply_cmd : {100000, 701002, 701004, 703003, 801002, 124}) {
        EXPECT_FALSE(IsTeamPushCmd(reply_cmd)) << reply_cmd;
    }
}

struct LimitCase {
    std::int32_t msgLen;
    std::int32_t dataLen;
    TeamHeaderCheck expected;
};

TEST(TeamFrame, LimitTestComparesSignedLengths) {
    const LimitCase cases[] = {
        {0, 0, TeamHeaderCheck::Ok},
        {1048576, 0, TeamHeaderCheck::Ok},
        {1048577, 0, TeamHeaderCheck::OverLimit},
        {0, 104857600, TeamHeaderCheck::Ok},
        {0, 104857601, TeamHeaderCheck::OverLimit},
        {0, -5, TeamHeaderCheck::Ok},
        {0, std::numeric_limits<std::int32_t>::min(), TeamHeaderCheck::Ok},
        {-1, 0, TeamHeaderCheck::NegativeMsgLen},
        {std::numeric_limits<std::int32_t>::min(), 0, TeamHeaderCheck::NegativeMsgLen},
        // The over-limit test comes first: a data length over the limit wins over a negative body length.
        {-1, 104857601, TeamHeaderCheck::OverLimit},
        {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(),
         TeamHeaderCheck::OverLimit},
    };
    for (const LimitCase& c : cases) {
        EXPECT_EQ(CheckTeamRequestHeader({1, 2, c.msgLen, c.dataLen}), c.expected)
            << c.msgLen << " " << c.dataLen;
    }
}

TEST(TeamFrame, ExceptionBodyIsCmdThenType) {
    EXPECT_EQ(ToHex(SerializeTeamException(123, qor3::UNKNOW)), "08 7B 10 90 BF 05");
    EXPECT_EQ(ToHex(SerializeTeamException(701001, qor3::SYSTEM)), "08 C9 E4 2A 10 91 BF 05");
}

TEST(TeamFrame, ExceptionBodyCarriesCodesOutsideTheEnum) {
    const std::string body = SerializeTeamException(5, 42);
    EXPECT_EQ(ToHex(body), "08 05 10 2A");
    qor3::STCException parsed;
    ASSERT_TRUE(parsed.ParsePartialFromString(body));
    EXPECT_EQ(parsed.cmd(), 5);
    // A proto2 reader keeps the unknown enum number as an unknown field.
    EXPECT_FALSE(parsed.has_type());
    EXPECT_EQ(parsed.SerializePartialAsString(), body);
}

}  // namespace
}  // namespace screen
