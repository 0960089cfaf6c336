#include "HttpServerFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace receiver_test {

void Recorder::Add(Event event) {
    {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    changed_.notify_all();
}

std::vector<Event> Recorder::Events() {
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<Event> Recorder::OfKind(const std::string& kind) {
    std::vector<Event> found;
    for (const Event& event : Events()) {
        if (event.kind == kind) {
            found.push_back(event);
        }
    }
    return found;
}

bool Recorder::WaitFor(const std::function<bool(const std::vector<Event>&)>& done, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return done(events_); });
}

bool Recorder::WaitForCount(const std::string& kind, size_t count, std::chrono::milliseconds limit) {
    return WaitFor(
        [&](const std::vector<Event>& events) {
            size_t found = 0;
            for (const Event& event : events) {
                found += event.kind == kind ? 1 : 0;
            }
            return found >= count;
        },
        limit);
}

namespace {

Recorder& RecorderOf(void* conn) {
    // The test keeps its owner where the service keeps its server.
    return *static_cast<Owner*>(static_cast<void*>(static_cast<raop_connection_t*>(conn)->server))->recorder;
}

void* ConnInit(void* opaque, unsigned char*, int, unsigned char*, int) {
    auto* conn = static_cast<raop_connection_t*>(std::calloc(1, sizeof(raop_connection_t)));
    conn->kind = RECEIVER_CONNECTION_RAOP;
    conn->push_marker = static_cast<Owner*>(opaque)->push_marker;
    conn->server = static_cast<raop_server_t*>(opaque);
    return conn;
}

void ConnRequest(void* conn, http_request_t* request, http_response_t** response) {
    int length = 0;
    const char* body = http_request_get_data(request, &length);
    const std::string url = http_request_get_url(request);
    RecorderOf(conn).Add({"request", conn, std::string(http_request_get_method(request)) + " " + url, length, -1});
    if (url == "/silent") {
        return;
    }
    *response = http_response_init("RTSP/1.0", 200, "OK");
    const char* cseq = http_request_get_header(request, "CSeq");
    http_response_add_header(*response, "CSeq", cseq != nullptr ? cseq : "none");
    http_response_set_disconnect(*response, url == "/bye");
    http_response_finish(*response, body, length);
}

void ConnDestroy(void* conn) {
    RecorderOf(conn).Add({"destroy", conn, "", 0, -1});
    std::free(conn);
}

void CodecData(void* conn, int, int, const unsigned char* data, int length, int, int, int) {
    RecorderOf(conn).Add({"codec", conn, std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(length)),
                          length, -1});
}

void VideoData(void* conn, const unsigned char* data, int length, int kind, int, int) {
    RecorderOf(conn).Add({"video", conn, std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(length)),
                          length, kind});
}

void MirrorStop(void* conn) {
    RecorderOf(conn).Add({"stop", conn, "", 0, -1});
}

}  // namespace

TestServer::TestServer(int mode, int max_connections, int push_marker) {
    owner_.recorder = &recorder_;
    owner_.push_marker = push_marker;
    owner_.callbacks.mirror_codec_data = CodecData;
    owner_.callbacks.mirror_video_data = VideoData;
    owner_.callbacks.mirror_stop = MirrorStop;
    const http_server_callbacks_t callbacks = {&owner_, ConnInit, ConnRequest, ConnDestroy};
    server_ = http_server_init(nullptr, &callbacks, max_connections, mode);
}

TestServer::~TestServer() {
    http_server_destroy(server_);
}

int TestServer::Start() {
    return http_server_start(server_, &port_);
}

Client::Client(unsigned short port) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd_);
        fd_ = -1;
    }
}

Client::~Client() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

bool Client::Send(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t count = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count <= 0) {
            return false;
        }
        sent += static_cast<size_t>(count);
    }
    return true;
}

namespace {

// Length of the first complete response in the text, or 0.
size_t CompleteResponse(const std::string& text) {
    const size_t head_end = text.find("\r\n\r\n");
    if (head_end == std::string::npos) {
        return 0;
    }
    size_t body = 0;
    const size_t length_at = text.substr(0, head_end).find("Content-Length: ");
    if (length_at != std::string::npos) {
        body = std::strtoul(text.c_str() + length_at + 16, nullptr, 10);
    }
    return text.size() >= head_end + 4 + body ? head_end + 4 + body : 0;
}

}  // namespace

std::string Client::ReadResponses(int count, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string result;
    while (count > 0) {
        const size_t complete = CompleteResponse(pending_);
        if (complete > 0) {
            result += pending_.substr(0, complete);
            pending_.erase(0, complete);
            count--;
            continue;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd wait{fd_, POLLIN, 0};
        if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        char buffer[4096];
        const ssize_t received = recv(fd_, buffer, sizeof buffer, 0);
        if (received <= 0) {
            break;
        }
        pending_.append(buffer, static_cast<size_t>(received));
    }
    return result;
}

bool Client::WaitClosed(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd wait{fd_, POLLIN, 0};
        if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0) {
            return false;
        }
        char buffer[4096];
        const ssize_t received = recv(fd_, buffer, sizeof buffer, 0);
        if (received <= 0) {
            return true;
        }
    }
}

std::string RunCommand(const std::string& command, int* status) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    size_t count = 0;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, count);
    }
    const int result = pclose(pipe);
    if (status != nullptr) {
        *status = result;
    }
    return output;
}

std::string Request(const std::string& method, const std::string& url, int cseq, const std::string& body) {
    std::string text = method + " " + url + " RTSP/1.0\r\nCSeq: " + std::to_string(cseq) + "\r\n";
    if (!body.empty()) {
        text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    }
    return text + "\r\n" + body;
}

std::string MirrorHeader(uint32_t length, int type) {
    std::string header(128, '\0');
    header[0] = static_cast<char>(length & 0xff);
    header[1] = static_cast<char>((length >> 8) & 0xff);
    header[2] = static_cast<char>((length >> 16) & 0xff);
    header[3] = static_cast<char>((length >> 24) & 0xff);
    header[4] = static_cast<char>(type);
    return header;
}

std::string Interleaved(int channel, const std::string& payload) {
    std::string packet = "$";
    packet.push_back(static_cast<char>(channel));
    packet.push_back(static_cast<char>((payload.size() >> 8) & 0xff));
    packet.push_back(static_cast<char>(payload.size() & 0xff));
    return packet + payload;
}

}  // namespace receiver_test
