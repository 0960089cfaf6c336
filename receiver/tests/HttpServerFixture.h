#pragma once
// A receiver HTTP server on a free loopback port whose callbacks record what they see, and a test client.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "receiver/http_server.h"
#include "receiver/receiver.h"

namespace receiver_test {

struct Event {
    std::string kind;  // "codec", "video", "stop", "destroy", "request"
    void* conn = nullptr;
    std::string data;
    int length = 0;
    int video_kind = -1;
};

// Records every callback; waits with a generous limit so slow machines do not fail.
class Recorder {
public:
    void Add(Event event);
    std::vector<Event> Events();
    std::vector<Event> OfKind(const std::string& kind);
    bool WaitFor(const std::function<bool(const std::vector<Event>&)>& done,
                 std::chrono::milliseconds limit = std::chrono::seconds(10));
    bool WaitForCount(const std::string& kind, size_t count,
                      std::chrono::milliseconds limit = std::chrono::seconds(10));

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Event> events_;
};

struct Owner {
    ReceiverCallbacks callbacks{};
    Recorder* recorder = nullptr;
    int push_marker = 0;
};

class TestServer {
public:
    explicit TestServer(int mode, int max_connections = 4, int push_marker = 0);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    unsigned short port() const { return port_; }
    http_server_t* server() { return server_; }
    Recorder& recorder() { return recorder_; }
    int Start();

private:
    Recorder recorder_;
    Owner owner_;
    http_server_t* server_ = nullptr;
    unsigned short port_ = 0;
};

// A blocking loopback client with read time-outs.
class Client {
public:
    explicit Client(unsigned short port);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool connected() const { return fd_ >= 0; }
    bool Send(const std::string& bytes);
    // Reads until the text holds `count` complete responses (each ends its head with an empty line and
    // carries the body its Content-Length names) or the time-out passes.
    std::string ReadResponses(int count, std::chrono::milliseconds limit = std::chrono::seconds(10));
    // True when the server closed the connection within the limit.
    bool WaitClosed(std::chrono::milliseconds limit = std::chrono::seconds(10));

private:
    int fd_ = -1;
    std::string pending_;
};

// Runs a shell command and returns its standard output; *status gets its exit status.
std::string RunCommand(const std::string& command, int* status = nullptr);

std::string Request(const std::string& method, const std::string& url, int cseq, const std::string& body = "");
std::string MirrorHeader(uint32_t length, int type);
std::string Interleaved(int channel, const std::string& payload);

}  // namespace receiver_test
