#pragma once
// One per thread that uses the bus: the endpoints the thread owns, the connections peers opened to them, and
// the thread's idle connections to other endpoints. All of it is touched by its own thread only.
//
// Sent messages are handled as they arrive, also while the thread waits for a reply of its own; posted
// messages wait until the thread is back in its message loop, as on the original platform.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/bus/Bus.h"
#include "platform/bus/Frame.h"
#include "platform/bus/UniqueFd.h"

namespace platform::bus {

class ThreadLoop {
  public:
    static ThreadLoop& Current();

    ThreadLoop();
    ~ThreadLoop();
    ThreadLoop(const ThreadLoop&) = delete;
    ThreadLoop& operator=(const ThreadLoop&) = delete;

    int WakeFd() const { return epoll_fd_.Get(); }

    void AddEndpoint(std::uint32_t endpoint_id, UniqueFd listen_fd, UniqueFd lock_fd);
    // Closes the endpoint's socket and the connections to it; false when this thread does not own it.
    bool RemoveEndpoint(std::uint32_t endpoint_id);
    bool SetMessageHandler(std::uint32_t endpoint_id, MessageHandler handler);
    bool SetCopyDataHandler(std::uint32_t endpoint_id, CopyDataHandler handler);

    int Process(int timeout_ms);
    // Sends a request and waits for its reply (timeout_ms < 0: as long as the peer lives).
    std::optional<LRESULT> Call(HWND target, Frame request, int timeout_ms);
    bool Post(HWND target, Frame request);

  private:
    struct OwnedEndpoint {
        UniqueFd listen_fd;
        UniqueFd lock_fd;
        std::uint64_t serial = 0;
        std::shared_ptr<MessageHandler> on_message;
        std::shared_ptr<CopyDataHandler> on_copy_data;
    };
    struct PeerConnection {
        UniqueFd fd;
        std::uint32_t endpoint_id = 0;
        std::vector<std::uint8_t> buffer;
    };
    enum class SourceKind { Listener, Connection, Wake };
    struct Source {
        SourceKind kind = SourceKind::Wake;
        std::uint32_t endpoint_id = 0;
        std::shared_ptr<PeerConnection> connection;
    };
    struct PendingPost {
        std::uint32_t endpoint_id = 0;
        Frame frame;
    };

    std::uint64_t Watch(int fd, Source source);
    void Unwatch(std::uint64_t serial);
    // Handles what is ready now without waiting; returns the number of messages handled.
    int HandleReady(int timeout_ms);
    int HandleSource(std::uint64_t serial);
    void AcceptPeers(std::uint32_t endpoint_id, int listen_fd);
    int ReadFromPeer(std::uint64_t serial, const std::shared_ptr<PeerConnection>& connection);
    LRESULT Dispatch(std::uint32_t endpoint_id, const Frame& frame);
    int DrainPosts();
    void LeaveWait();

    std::optional<UniqueFd> TakeConnection(HWND target);
    void ReturnConnection(HWND target, UniqueFd connection);

    UniqueFd epoll_fd_;
    UniqueFd wake_fd_;
    std::uint64_t next_serial_ = 1;
    std::uint32_t next_sequence_ = 1;
    int wait_depth_ = 0;
    std::unordered_map<std::uint32_t, OwnedEndpoint> endpoints_;
    std::unordered_map<std::uint64_t, Source> sources_;
    std::deque<PendingPost> pending_posts_;
    std::unordered_map<HWND, std::vector<UniqueFd>> idle_connections_;
};

}  // namespace platform::bus
