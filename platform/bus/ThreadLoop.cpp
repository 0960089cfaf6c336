#include "platform/bus/ThreadLoop.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>

#include "platform/bus/EndpointRecord.h"
#include "platform/bus/Socket.h"
#include "platform/log/Log.h"

namespace platform::bus {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kReadChunkBytes = 64 * 1024;
// Read per turn of one peer, so that a large frame does not hold up the others.
constexpr std::size_t kMaxReadPerTurnBytes = 4 * kReadChunkBytes;
constexpr std::size_t kMaxIdleConnectionsPerTarget = 2;
constexpr std::size_t kMaxIdleTargets = 64;
// A peer that takes none of its waiting bytes for this long, or lets this much wait, is disconnected.
constexpr auto kMaxQueueStall = std::chrono::seconds(2);
constexpr std::size_t kMaxQueueBytes = std::size_t{8} * 1024 * 1024;
// Frames not yet handled, of all peers of one endpoint together; far above one largest copy data.
constexpr std::size_t kMaxBufferedBytesPerEndpoint = std::size_t{64} * 1024 * 1024;
// Out of descriptors, accepting is tried again after this pause (or as soon as a connection closes).
constexpr auto kAcceptRetry = std::chrono::milliseconds(100);

// Milliseconds left until deadline for poll(), rounded up; -1 for no deadline.
int RemainingMs(const std::optional<Clock::time_point>& deadline) {
    if (!deadline) {
        return -1;
    }
    const auto left = *deadline - Clock::now();
    if (left <= Clock::duration::zero()) {
        return 0;
    }
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

bool IsStillUsable(int fd) {
    // An idle connection must have nothing to read: data or an end there means the peer is gone or confused.
    pollfd check{fd, POLLIN, 0};
    return ::poll(&check, 1, 0) == 0;
}

}  // namespace

ThreadLoop& ThreadLoop::Current() {
    thread_local ThreadLoop loop;
    return loop;
}

ThreadLoop::ThreadLoop()
    : epoll_fd_(::epoll_create1(EPOLL_CLOEXEC)),
      wake_fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      timer_fd_(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)),
      read_chunk_(kReadChunkBytes) {
    if (!epoll_fd_.IsValid() || !wake_fd_.IsValid() || !timer_fd_.IsValid()) {
        throw BusError(std::string("cannot set up the bus loop: ") + std::strerror(errno));
    }
    Watch(wake_fd_.Get(), Source{SourceKind::Wake, 0, nullptr}, EPOLLIN);
    Watch(timer_fd_.Get(), Source{SourceKind::Timer, 0, nullptr}, EPOLLIN);
}

ThreadLoop::~ThreadLoop() {
    const std::filesystem::path dir = [] {
        try {
            return BusDir();
        } catch (const BusError&) {
            return std::filesystem::path();
        }
    }();
    for (const auto& [endpoint_id, endpoint] : endpoints_) {
        if (!dir.empty()) {
            RemoveEndpointFiles(dir, MakeHandle(::getpid(), endpoint_id));
        }
    }
}

std::uint64_t ThreadLoop::Watch(int fd, Source source, std::uint32_t events) {
    const std::uint64_t serial = next_serial_++;
    epoll_event event{};
    event.events = events;
    event.data.u64 = serial;
    if (::epoll_ctl(epoll_fd_.Get(), EPOLL_CTL_ADD, fd, &event) != 0) {
        throw BusError(std::string("cannot watch a bus socket: ") + std::strerror(errno));
    }
    if (source.connection) {
        source.connection->events = events;
    }
    sources_.emplace(serial, std::move(source));
    return serial;
}

void ThreadLoop::Unwatch(std::uint64_t serial) {
    const auto found = sources_.find(serial);
    if (found == sources_.end()) {
        return;
    }
    const std::shared_ptr<PeerConnection> connection = found->second.connection;
    sources_.erase(found);
    waiting_queues_.erase(serial);
    if (!connection) {
        return;
    }
    ::epoll_ctl(epoll_fd_.Get(), EPOLL_CTL_DEL, connection->fd.Get(), nullptr);
    connection->fd.Reset();
    if (connection->post_target != kNoWindow) {
        post_queues_.erase(connection->post_target);
    }
    const auto endpoint = endpoints_.find(connection->endpoint_id);
    if (endpoint != endpoints_.end()) {
        endpoint->second.buffered_bytes -= connection->counted_bytes;
    }
    connection->counted_bytes = 0;
    std::vector<std::uint8_t>().swap(connection->buffer);
    // A descriptor is free again.
    ResumeAccepting();
}

void ThreadLoop::UpdateEvents(std::uint64_t serial, PeerConnection& connection) {
    // While replies wait, the peer's further requests stay unread in its socket.
    std::uint32_t events = connection.out.IsEmpty() ? EPOLLIN : EPOLLOUT;
    if (connection.post_target != kNoWindow) {
        events = EPOLLOUT;
    }
    if (events == connection.events) {
        return;
    }
    epoll_event event{};
    event.events = events;
    event.data.u64 = serial;
    if (::epoll_ctl(epoll_fd_.Get(), EPOLL_CTL_MOD, connection.fd.Get(), &event) == 0) {
        connection.events = events;
    }
}

void ThreadLoop::AddEndpoint(std::uint32_t endpoint_id, UniqueFd listen_fd, UniqueFd lock_fd) {
    const int fd = listen_fd.Get();
    OwnedEndpoint endpoint;
    endpoint.listen_fd = std::move(listen_fd);
    endpoint.lock_fd = std::move(lock_fd);
    endpoint.serial = Watch(fd, Source{SourceKind::Listener, endpoint_id, nullptr}, EPOLLIN);
    endpoints_.emplace(endpoint_id, std::move(endpoint));
}

bool ThreadLoop::RemoveEndpoint(std::uint32_t endpoint_id) {
    const auto found = endpoints_.find(endpoint_id);
    if (found == endpoints_.end()) {
        return false;
    }
    if (!found->second.accept_paused) {
        ::epoll_ctl(epoll_fd_.Get(), EPOLL_CTL_DEL, found->second.listen_fd.Get(), nullptr);
    }
    found->second.accept_paused = false;
    sources_.erase(found->second.serial);
    std::vector<std::uint64_t> peers;
    for (const auto& [serial, source] : sources_) {
        if (source.kind == SourceKind::Connection && source.endpoint_id == endpoint_id) {
            peers.push_back(serial);
        }
    }
    for (const std::uint64_t serial : peers) {
        Unwatch(serial);
    }
    std::erase_if(pending_posts_,
                  [endpoint_id](const PendingPost& post) { return post.endpoint_id == endpoint_id; });
    endpoints_.erase(found);
    return true;
}

bool ThreadLoop::SetMessageHandler(std::uint32_t endpoint_id, MessageHandler handler) {
    const auto found = endpoints_.find(endpoint_id);
    if (found == endpoints_.end()) {
        return false;
    }
    found->second.on_message = handler ? std::make_shared<MessageHandler>(std::move(handler)) : nullptr;
    return true;
}

bool ThreadLoop::SetCopyDataHandler(std::uint32_t endpoint_id, CopyDataHandler handler) {
    const auto found = endpoints_.find(endpoint_id);
    if (found == endpoints_.end()) {
        return false;
    }
    found->second.on_copy_data = handler ? std::make_shared<CopyDataHandler>(std::move(handler)) : nullptr;
    return true;
}

int ThreadLoop::Process(int timeout_ms) {
    int handled = 0;
    if (wait_depth_ == 0) {
        handled += DrainPosts();
    }
    handled += HandleReady(handled > 0 ? 0 : timeout_ms);
    if (wait_depth_ == 0) {
        handled += DrainPosts();
    }
    return handled;
}

int ThreadLoop::HandleReady(int timeout_ms) {
    std::array<epoll_event, 32> events{};
    int ready = 0;
    do {
        ready = ::epoll_wait(epoll_fd_.Get(), events.data(), static_cast<int>(events.size()), timeout_ms);
    } while (ready < 0 && errno == EINTR);
    int handled = 0;
    for (int i = 0; i < ready; ++i) {
        handled += HandleSource(events[static_cast<std::size_t>(i)].data.u64);
    }
    return handled;
}

int ThreadLoop::HandleSource(std::uint64_t serial) {
    // A handler run for an earlier event may have closed this source already.
    const auto found = sources_.find(serial);
    if (found == sources_.end()) {
        return 0;
    }
    const Source source = found->second;
    switch (source.kind) {
        case SourceKind::Wake: {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t ignored = ::read(wake_fd_.Get(), &count, sizeof(count));
            return 0;
        }
        case SourceKind::Timer: {
            std::uint64_t expirations = 0;
            [[maybe_unused]] const ssize_t ignored = ::read(timer_fd_.Get(), &expirations, sizeof(expirations));
            DropStalledPeers();
            ResumeAccepting();
            ArmTimer();
            return 0;
        }
        case SourceKind::Listener: {
            const auto endpoint = endpoints_.find(source.endpoint_id);
            if (endpoint != endpoints_.end()) {
                AcceptPeers(source.endpoint_id, endpoint->second);
            }
            return 0;
        }
        case SourceKind::Connection:
            return ServePeer(serial, source.connection);
        case SourceKind::PostQueue:
            FlushPostQueue(serial, source.connection);
            return 0;
    }
    return 0;
}

void ThreadLoop::AcceptPeers(std::uint32_t endpoint_id, OwnedEndpoint& endpoint) {
    for (;;) {
        UniqueFd peer(::accept4(endpoint.listen_fd.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!peer.IsValid()) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // The waiting connection would wake us again at once: stop listening for a moment.
                platform::log::Warning("bus is out of descriptors; new connections wait");
                ::epoll_ctl(epoll_fd_.Get(), EPOLL_CTL_DEL, endpoint.listen_fd.Get(), nullptr);
                endpoint.accept_paused = true;
                ArmTimer();
            }
            return;
        }
        if (!PeerIsOurUser(peer.Get())) {
            platform::log::Warning("bus refused a connection from another user");
            continue;
        }
        auto connection = std::make_shared<PeerConnection>();
        const int fd = peer.Get();
        connection->fd = std::move(peer);
        connection->endpoint_id = endpoint_id;
        Watch(fd, Source{SourceKind::Connection, endpoint_id, std::move(connection)}, EPOLLIN);
    }
}

void ThreadLoop::ResumeAccepting() {
    for (auto& [endpoint_id, endpoint] : endpoints_) {
        if (!endpoint.accept_paused) {
            continue;
        }
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = endpoint.serial;
        if (::epoll_ctl(epoll_fd_.Get(), EPOLL_CTL_ADD, endpoint.listen_fd.Get(), &event) == 0) {
            endpoint.accept_paused = false;
        }
    }
}

int ThreadLoop::ServePeer(std::uint64_t serial, const std::shared_ptr<PeerConnection>& connection) {
    if (!connection->out.IsEmpty()) {
        if (connection->out.Flush(connection->fd.Get()) == OutQueue::Result::Failed) {
            Unwatch(serial);
            return 0;
        }
        if (!connection->out.IsEmpty()) {
            return 0;
        }
        waiting_queues_.erase(serial);
    }
    // Frames held back while the replies waited come first.
    int handled = DispatchBuffered(serial, connection);
    bool peer_closed = false;
    if (connection->fd.IsValid() && connection->out.IsEmpty()) {
        peer_closed = !ReadFromPeer(*connection);
        handled += DispatchBuffered(serial, connection);
    }
    if (!connection->fd.IsValid()) {
        return handled;
    }
    if (peer_closed) {
        Unwatch(serial);
        return handled;
    }
    if (!CountBuffered(*connection)) {
        platform::log::Warning("bus dropped a connection whose partial frame passed the endpoint's budget");
        Unwatch(serial);
        return handled;
    }
    UpdateEvents(serial, *connection);
    return handled;
}

bool ThreadLoop::ReadFromPeer(PeerConnection& connection) {
    std::size_t read_now = 0;
    while (read_now < kMaxReadPerTurnBytes) {
        const ssize_t got = ::recv(connection.fd.Get(), read_chunk_.data(), read_chunk_.size(), MSG_DONTWAIT);
        if (got > 0) {
            connection.buffer.insert(connection.buffer.end(), read_chunk_.begin(), read_chunk_.begin() + got);
            read_now += static_cast<std::size_t>(got);
            if (static_cast<std::size_t>(got) < read_chunk_.size()) {
                return true;
            }
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
}

int ThreadLoop::DispatchBuffered(std::uint64_t serial, const std::shared_ptr<PeerConnection>& connection) {
    std::vector<std::uint8_t>& buffer = connection->buffer;
    int handled = 0;
    while (connection->fd.IsValid() && connection->out.IsEmpty()) {
        Frame frame;
        const DecodeResult result = DecodeFrame(buffer, kMaxCopyDataBytes, frame);
        if (result.status == DecodeStatus::NeedMore) {
            // Room for exactly the frame that comes, rather than what doubling would give.
            if (result.frame_bytes > buffer.capacity()) {
                buffer.reserve(result.frame_bytes);
            }
            break;
        }
        const bool is_request =
            frame.kind != FrameKind::Reply && frame.endpoint_id == connection->endpoint_id;
        if (result.status == DecodeStatus::Malformed || !is_request) {
            platform::log::Warning("bus dropped a connection that sent a malformed frame");
            Unwatch(serial);
            return handled;
        }
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(result.consumed_bytes));
        if (buffer.empty() && buffer.capacity() > kReadChunkBytes) {
            std::vector<std::uint8_t>().swap(buffer);
        }
        if (frame.kind == FrameKind::Post) {
            pending_posts_.push_back(PendingPost{connection->endpoint_id, std::move(frame)});
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t ignored = ::write(wake_fd_.Get(), &one, sizeof(one));
            continue;
        }
        Frame reply;
        reply.kind = FrameKind::Reply;
        reply.endpoint_id = frame.endpoint_id;
        reply.sequence = frame.sequence;
        reply.l_param = Dispatch(connection->endpoint_id, frame);
        ++handled;
        // The handler may have closed this connection (its endpoint destroyed); the sender then sees no
        // answer.
        if (!connection->fd.IsValid() || !SendQueued(serial, *connection, EncodeFrame(reply))) {
            return handled;
        }
    }
    return handled;
}

bool ThreadLoop::CountBuffered(PeerConnection& connection) {
    const auto endpoint = endpoints_.find(connection.endpoint_id);
    if (endpoint == endpoints_.end()) {
        return true;
    }
    std::size_t& total = endpoint->second.buffered_bytes;
    total = total - connection.counted_bytes + connection.buffer.size();
    connection.counted_bytes = connection.buffer.size();
    return total <= kMaxBufferedBytesPerEndpoint;
}

bool ThreadLoop::SendQueued(std::uint64_t serial, PeerConnection& connection, std::span<const std::uint8_t> bytes) {
    const OutQueue::Result result = connection.out.Send(connection.fd.Get(), bytes);
    if (result == OutQueue::Result::Failed) {
        Unwatch(serial);
        return false;
    }
    if (connection.out.Size() > kMaxQueueBytes) {
        platform::log::Warning("bus disconnected a peer that let too much wait for it");
        Unwatch(serial);
        return false;
    }
    if (result == OutQueue::Result::Sent) {
        waiting_queues_.erase(serial);
    } else if (waiting_queues_.insert(serial).second) {
        ArmTimer();
    }
    UpdateEvents(serial, connection);
    return true;
}

void ThreadLoop::FlushPostQueue(std::uint64_t serial, const std::shared_ptr<PeerConnection>& connection) {
    const OutQueue::Result result = connection->out.Flush(connection->fd.Get());
    if (result == OutQueue::Result::Failed) {
        Unwatch(serial);
        return;
    }
    if (result == OutQueue::Result::Waiting) {
        return;
    }
    // Everything went out: the connection is an idle one again.
    ::epoll_ctl(epoll_fd_.Get(), EPOLL_CTL_DEL, connection->fd.Get(), nullptr);
    sources_.erase(serial);
    waiting_queues_.erase(serial);
    post_queues_.erase(connection->post_target);
    ReturnConnection(connection->post_target, std::move(connection->fd));
}

void ThreadLoop::DropStalledPeers() {
    const Clock::time_point now = Clock::now();
    std::vector<std::uint64_t> stalled;
    for (const std::uint64_t serial : waiting_queues_) {
        const auto found = sources_.find(serial);
        if (found == sources_.end()) {
            continue;
        }
        const OutQueue& out = found->second.connection->out;
        if (!out.IsEmpty() && now - out.LastProgress() >= kMaxQueueStall) {
            stalled.push_back(serial);
        }
    }
    for (const std::uint64_t serial : stalled) {
        platform::log::Warning("bus disconnected a peer that stopped reading");
        Unwatch(serial);
    }
}

void ThreadLoop::ArmTimer() {
    std::optional<Clock::time_point> due;
    for (const std::uint64_t serial : waiting_queues_) {
        const auto found = sources_.find(serial);
        if (found != sources_.end()) {
            const Clock::time_point at = found->second.connection->out.LastProgress() + kMaxQueueStall;
            due = due ? std::min(*due, at) : at;
        }
    }
    for (const auto& [endpoint_id, endpoint] : endpoints_) {
        if (endpoint.accept_paused) {
            const Clock::time_point at = Clock::now() + kAcceptRetry;
            due = due ? std::min(*due, at) : at;
        }
    }
    itimerspec timer{};
    if (due) {
        // At least a nanosecond from now: a zero time would disarm the timer.
        const auto left = std::max(std::chrono::nanoseconds(1),
                                   std::chrono::duration_cast<std::chrono::nanoseconds>(*due - Clock::now()));
        timer.it_value.tv_sec = static_cast<time_t>(left.count() / 1'000'000'000);
        timer.it_value.tv_nsec = static_cast<long>(left.count() % 1'000'000'000);
    }
    ::timerfd_settime(timer_fd_.Get(), 0, &timer, nullptr);
}

LRESULT ThreadLoop::Dispatch(std::uint32_t endpoint_id, const Frame& frame) {
    const auto found = endpoints_.find(endpoint_id);
    if (found == endpoints_.end()) {
        return 0;
    }
    // Hold the handler: it may destroy its own endpoint while it runs.
    const std::shared_ptr<MessageHandler> on_message = found->second.on_message;
    const std::shared_ptr<CopyDataHandler> on_copy_data = found->second.on_copy_data;
    try {
        if (frame.kind == FrameKind::CopyData) {
            return on_copy_data ? (*on_copy_data)(frame.w_param, frame.dw_data, frame.payload) : 0;
        }
        return on_message ? (*on_message)(frame.message, frame.w_param, static_cast<LPARAM>(frame.l_param))
                          : 0;
    } catch (const std::exception& error) {
        platform::log::Writef(platform::log::Level::Error, "bus handler of message %u failed: %s",
                              frame.message, error.what());
    } catch (...) {
        platform::log::Writef(platform::log::Level::Error, "bus handler of message %u failed", frame.message);
    }
    return 0;
}

void ThreadLoop::LeaveWait() {
    --wait_depth_;
    // Posts that came in during the wait consumed the wake-up; ask the message loop to come back for them.
    if (wait_depth_ == 0 && !pending_posts_.empty()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t ignored = ::write(wake_fd_.Get(), &one, sizeof(one));
    }
}

int ThreadLoop::DrainPosts() {
    int handled = 0;
    while (!pending_posts_.empty() && wait_depth_ == 0) {
        PendingPost post = std::move(pending_posts_.front());
        pending_posts_.pop_front();
        Dispatch(post.endpoint_id, post.frame);
        ++handled;
    }
    return handled;
}

std::optional<UniqueFd> ThreadLoop::TakeConnection(HWND target) {
    const auto found = idle_connections_.find(target);
    if (found != idle_connections_.end()) {
        std::vector<UniqueFd>& idle = found->second;
        while (!idle.empty()) {
            UniqueFd connection = std::move(idle.back());
            idle.pop_back();
            if (IsStillUsable(connection.Get())) {
                return connection;
            }
        }
        idle_connections_.erase(found);
    }
    std::filesystem::path dir;
    try {
        dir = BusDir();
    } catch (const BusError& error) {
        platform::log::Error(error.what());
        return std::nullopt;
    }
    return ConnectTo(EndpointFile(dir, target, "sock"));
}

void ThreadLoop::ReturnConnection(HWND target, UniqueFd connection) {
    if (idle_connections_.size() >= kMaxIdleTargets && !idle_connections_.contains(target)) {
        idle_connections_.clear();
    }
    std::vector<UniqueFd>& idle = idle_connections_[target];
    if (idle.size() < kMaxIdleConnectionsPerTarget) {
        idle.push_back(std::move(connection));
    }
}

std::optional<LRESULT> ThreadLoop::Call(HWND target, Frame request, int timeout_ms) {
    std::optional<Clock::time_point> deadline;
    if (timeout_ms >= 0) {
        deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    }
    std::optional<UniqueFd> connection = TakeConnection(target);
    if (!connection) {
        return std::nullopt;
    }
    request.endpoint_id = HandleEndpointId(target);
    request.sequence = next_sequence_++;
    const std::vector<std::uint8_t> bytes = EncodeFrame(request);

    ++wait_depth_;
    struct DepthGuard {
        ThreadLoop& loop;
        ~DepthGuard() { loop.LeaveWait(); }
    } depth_guard{*this};

    std::size_t written = 0;
    std::vector<std::uint8_t> received;
    for (;;) {
        if (written < bytes.size()) {
            const ssize_t sent = ::send(connection->Get(), bytes.data() + written, bytes.size() - written,
                                        MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent > 0) {
                written += static_cast<std::size_t>(sent);
            } else if (sent < 0 && errno != EAGAIN && errno != EINTR) {
                return std::nullopt;
            }
        }
        std::array<pollfd, 2> waiting{pollfd{connection->Get(), POLLIN, 0},
                                      pollfd{epoll_fd_.Get(), POLLIN, 0}};
        if (written < bytes.size()) {
            waiting[0].events |= POLLOUT;
        }
        const int left_ms = RemainingMs(deadline);
        if (deadline && left_ms == 0) {
            // The connection is dropped with the call, so a late reply can never reach a later one.
            return std::nullopt;
        }
        const int ready = ::poll(waiting.data(), waiting.size(), left_ms);
        if (ready < 0 && errno != EINTR) {
            return std::nullopt;
        }
        if (ready <= 0) {
            continue;
        }
        if (waiting[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            std::array<std::uint8_t, 256> chunk{};
            const ssize_t got = ::recv(connection->Get(), chunk.data(), chunk.size(), MSG_DONTWAIT);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
                return std::nullopt;
            }
            if (got > 0) {
                received.insert(received.end(), chunk.begin(), chunk.begin() + got);
            }
            for (;;) {
                Frame reply;
                const DecodeResult result = DecodeFrame(received, 0, reply);
                if (result.status == DecodeStatus::NeedMore) {
                    break;
                }
                if (result.status == DecodeStatus::Malformed || reply.kind != FrameKind::Reply) {
                    platform::log::Warning("bus peer sent a malformed reply");
                    return std::nullopt;
                }
                received.erase(received.begin(),
                               received.begin() + static_cast<std::ptrdiff_t>(result.consumed_bytes));
                if (reply.sequence == request.sequence && written == bytes.size()) {
                    if (received.empty()) {
                        ReturnConnection(target, std::move(*connection));
                    }
                    return static_cast<LRESULT>(reply.l_param);
                }
            }
        }
        if (waiting[1].revents & POLLIN) {
            // Messages sent to this thread's own endpoints while it waits: the peer may be calling us back.
            HandleReady(0);
        }
    }
}

bool ThreadLoop::Post(HWND target, Frame request) {
    request.endpoint_id = HandleEndpointId(target);
    request.sequence = next_sequence_++;
    const std::vector<std::uint8_t> bytes = EncodeFrame(request);
    // Behind posts that still wait for this target, in their order.
    if (const auto waiting = post_queues_.find(target); waiting != post_queues_.end()) {
        const std::uint64_t serial = waiting->second;
        return SendQueued(serial, *sources_.at(serial).connection, bytes);
    }
    std::optional<UniqueFd> connection = TakeConnection(target);
    if (!connection) {
        return false;
    }
    auto queued = std::make_shared<PeerConnection>();
    const OutQueue::Result result = queued->out.Send(connection->Get(), bytes);
    if (result == OutQueue::Result::Failed) {
        return false;
    }
    if (result == OutQueue::Result::Sent) {
        ReturnConnection(target, std::move(*connection));
        return true;
    }
    // The rest goes out when the target's socket takes it; the connection is not idle until then.
    const int fd = connection->Get();
    queued->fd = std::move(*connection);
    queued->post_target = target;
    const std::uint64_t serial = Watch(fd, Source{SourceKind::PostQueue, 0, std::move(queued)}, EPOLLOUT);
    post_queues_.emplace(target, serial);
    waiting_queues_.insert(serial);
    ArmTimer();
    return true;
}

}  // namespace platform::bus
