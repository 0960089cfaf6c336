#pragma once
// One per thread that uses the bus: the endpoints the thread owns, the connections peers opened to them, and
// the thread's idle connections to other endpoints. All of it is touched by its own thread only.
//
// Sent messages are handled as they arrive, also while the thread waits for a reply of its own; posted
// messages wait until the thread is back in its message loop, as on the original platform.
//
// The thread never blocks on a peer: replies and posts the socket cannot take wait in the peer's queue, and
// a peer's further requests are not read while its replies wait. A peer whose queue makes no progress for a
// while or grows too large is disconnected, as is one whose partial frame would pass the endpoint's budget of
// incoming bytes.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/bus/Bus.h"
#include "platform/bus/Frame.h"
#include "platform/bus/OutQueue.h"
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
        // Out of descriptors: accepting waits until one is free.
        bool accept_paused = false;
        // Bytes of frames not yet handled, of all connections to this endpoint.
        std::size_t buffered_bytes = 0;
        std::shared_ptr<MessageHandler> on_message;
        std::shared_ptr<CopyDataHandler> on_copy_data;
    };
    // A connection a peer opened to one of our endpoints, or one of ours whose posts wait for the target.
    struct PeerConnection {
        UniqueFd fd;
        std::uint32_t endpoint_id = 0;
        HWND post_target = kNoWindow;
        std::vector<std::uint8_t> buffer;
        // What of buffer is counted in the endpoint's buffered_bytes.
        std::size_t counted_bytes = 0;
        OutQueue out;
        std::uint32_t events = 0;
    };
    enum class SourceKind { Listener, Connection, PostQueue, Wake, Timer };
    struct Source {
        SourceKind kind = SourceKind::Wake;
        std::uint32_t endpoint_id = 0;
        std::shared_ptr<PeerConnection> connection;
    };
    struct PendingPost {
        std::uint32_t endpoint_id = 0;
        Frame frame;
    };

    std::uint64_t Watch(int fd, Source source, std::uint32_t events);
    void Unwatch(std::uint64_t serial);
    // Handles what is ready now without waiting; returns the number of messages handled.
    int HandleReady(int timeout_ms);
    int HandleSource(std::uint64_t serial);
    void AcceptPeers(std::uint32_t endpoint_id, OwnedEndpoint& endpoint);
    void ResumeAccepting();
    int ServePeer(std::uint64_t serial, const std::shared_ptr<PeerConnection>& connection);
    // Reads what the peer sent, a bounded amount per turn; false when it closed or failed.
    bool ReadFromPeer(PeerConnection& connection);
    // Handles the complete frames of the buffer while the peer takes its replies.
    int DispatchBuffered(std::uint64_t serial, const std::shared_ptr<PeerConnection>& connection);
    // Counts the connection's buffer in its endpoint's budget; false when the budget is passed.
    bool CountBuffered(PeerConnection& connection);
    // Sends bytes on a watched connection, queueing what waits; false when the connection was dropped.
    bool SendQueued(std::uint64_t serial, PeerConnection& connection, std::span<const std::uint8_t> bytes);
    void FlushPostQueue(std::uint64_t serial, const std::shared_ptr<PeerConnection>& connection);
    void UpdateEvents(std::uint64_t serial, PeerConnection& connection);
    void DropStalledPeers();
    void ArmTimer();
    LRESULT Dispatch(std::uint32_t endpoint_id, const Frame& frame);
    int DrainPosts();
    void LeaveWait();

    std::optional<UniqueFd> TakeConnection(HWND target);
    void ReturnConnection(HWND target, UniqueFd connection);

    UniqueFd epoll_fd_;
    UniqueFd wake_fd_;
    // Fires when a waiting queue's time is up, or to retry accepting.
    UniqueFd timer_fd_;
    std::uint64_t next_serial_ = 1;
    std::uint32_t next_sequence_ = 1;
    int wait_depth_ = 0;
    std::unordered_map<std::uint32_t, OwnedEndpoint> endpoints_;
    std::unordered_map<std::uint64_t, Source> sources_;
    std::deque<PendingPost> pending_posts_;
    std::unordered_map<HWND, std::vector<UniqueFd>> idle_connections_;
    // Connections whose out queue waits for the socket.
    std::unordered_set<std::uint64_t> waiting_queues_;
    // Targets whose posts wait, with their connection's serial.
    std::unordered_map<HWND, std::uint64_t> post_queues_;
    std::vector<std::uint8_t> read_chunk_;
};

}  // namespace platform::bus
