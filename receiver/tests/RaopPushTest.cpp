#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "RaopFixture.h"

namespace receiver_test {
namespace {

// A real RTSP pusher: ffmpeg announces H.264 and sends its RTP (and RTCP on channel 1) interleaved.
TEST(RaopPush, FfmpegPushesH264OverTheRtspConnection) {
    RaopServer server;
    int status = -1;
    RunCommand("ffmpeg -hide_banner -loglevel error -re -f lavfi -i testsrc2=size=640x360:rate=30 -t 5 -c:v libx264 "
               "-bf 0 -f rtsp -rtsp_transport tcp rtsp://127.0.0.1:" + std::to_string(server.port()) +
                   "/live 2>&1",
               &status);
    EXPECT_EQ(status, 0);
    std::lock_guard lock(server.calls().mutex);
    ASSERT_FALSE(server.calls().fmtps.empty());
    EXPECT_NE(server.calls().fmtps.front().find("sprop-parameter-sets"), std::string::npos);
    EXPECT_GT(server.calls().rtp_packets, 100);
    EXPECT_GT(server.calls().codec_units, 0);
}

}  // namespace
}  // namespace receiver_test
