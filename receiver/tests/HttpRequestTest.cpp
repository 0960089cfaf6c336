#include <gtest/gtest.h>

#include <string>

#include "receiver/http_request.h"
#include "receiver/http_response.h"

namespace {

TEST(HttpRequest, RtspRequestInPiecesThenTheNextRequestIsLeftOver) {
    const std::string first =
        "ANNOUNCE rtsp://10.0.0.1/3413821438 RTSP/1.0\r\nCSeq: 3\r\nContent-Type: application/sdp\r\n"
        "Content-Length: 5\r\n\r\nv=0\r\n";
    const std::string second = "GET /info HTTP/1.1\r\nHost: x\r\n\r\n";
    const std::string text = first + second;
    http_request_t* request = http_request_init();
    int taken = 0;
    for (size_t at = 0; at < 20; at++) {
        taken += http_request_add_data(request, text.data() + at, 1);
    }
    taken += http_request_add_data(request, text.data() + 20, static_cast<int>(text.size() - 20));
    EXPECT_EQ(taken, static_cast<int>(first.size()));
    ASSERT_TRUE(http_request_is_complete(request));
    EXPECT_FALSE(http_request_has_error(request));
    EXPECT_STREQ(http_request_get_method(request), "ANNOUNCE");
    EXPECT_STREQ(http_request_get_url(request), "rtsp://10.0.0.1/3413821438");
    EXPECT_STREQ(http_request_get_header(request, "CSeq"), "3");
    EXPECT_EQ(http_request_get_header(request, "cseq"), nullptr);
    EXPECT_STREQ(http_request_get_header_nocase(request, "content-type"), "application/sdp");
    int length = 0;
    EXPECT_EQ(std::string(http_request_get_data(request, &length)), "v=0\r\n");
    EXPECT_EQ(length, 5);
    http_request_destroy(request);

    request = http_request_init();
    EXPECT_EQ(http_request_add_data(request, second.data(), static_cast<int>(second.size())),
              static_cast<int>(second.size()));
    EXPECT_TRUE(http_request_is_complete(request));
    EXPECT_STREQ(http_request_get_method(request), "GET");
    EXPECT_EQ(http_request_get_data(request, &length), nullptr);
    EXPECT_EQ(length, 0);
    http_request_destroy(request);
}

TEST(HttpRequest, GarbageAndOversizedHeadsAreErrors) {
    const std::string big_header = "GET / HTTP/1.1\r\nX-Big: " + std::string(HTTP_REQUEST_MAX_HEAD + 1, 'a') + "\r\n\r\n";
    for (const std::string& text : {std::string("\x01\x02garbage\r\n\r\n"), big_header}) {
        http_request_t* request = http_request_init();
        http_request_add_data(request, text.data(), static_cast<int>(text.size()));
        EXPECT_TRUE(http_request_has_error(request));
        EXPECT_FALSE(http_request_is_complete(request));
        EXPECT_NE(http_request_get_error_name(request), nullptr);
        http_request_destroy(request);
    }
}

TEST(HttpResponse, StatusHeadersAndBody) {
    http_response_t* response = http_response_init("RTSP/1.0", 200, "OK");
    http_response_add_header(response, "CSeq", "7");
    // Enough text to make the buffer grow past its first 1024 bytes.
    const std::string body(3000, 'b');
    http_response_finish(response, body.data(), static_cast<int>(body.size()));
    int length = 0;
    const char* data = http_response_get_data(response, &length);
    EXPECT_EQ(std::string(data, static_cast<size_t>(length)),
              "RTSP/1.0 200 OK\r\nCSeq: 7\r\nContent-Length: 3000\r\n\r\n" + body);
    EXPECT_FALSE(http_response_get_disconnect(response));
    http_response_set_disconnect(response, 1);
    EXPECT_TRUE(http_response_get_disconnect(response));
    http_response_destroy(response);

    response = http_response_init("HTTP/1.1", 101, "Switching Protocols");
    http_response_finish(response, nullptr, 0);
    data = http_response_get_data(response, &length);
    EXPECT_EQ(std::string(data, static_cast<size_t>(length)), "HTTP/1.1 101 Switching Protocols\r\n\r\n");
    http_response_destroy(response);
}

}  // namespace
