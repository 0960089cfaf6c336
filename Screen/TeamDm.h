#pragma once
// The group-screen server: accepts group screens and casting phones, reads their requests, hands each to the
// handler registered for its command, ties the peer a login produces to the connection and writes the reply.
// Refusals and failures of a handler become EXCEPTION replies.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include "Screen/PlayerWindowProbe.h"
#include "Screen/QorException.h"
#include "Screen/RecvCallbackNotify.h"
#include "Screen/ScreenFormLink.h"
#include "Screen/SocketServer.h"
#include "Screen/TeamFrame.h"
#include "Screen/TeamFrameReader.h"
#include "Screen/TeamPushQueue.h"
#include "Screen/TeamServerState.h"
#include "Screen/WorkerPool.h"

namespace screen {

class TTeamDm;

// 1 from program start; the destructor sets it to 0, which ends the start thread.
extern std::atomic<std::int32_t> TeamServerRunning;
// The program's one server, set by the program that creates it; the destructor clears it.
extern std::atomic<TTeamDm*> TeamDm;

// The pauses of the start thread and the login follow-up. Sleep waits for the given time and returns false
// when stop is requested first; tests pass a faster (or counting) one.
struct TeamDmTiming {
    std::chrono::milliseconds skylo_poll{1000};   // between looks for Skylo's main window
    std::chrono::milliseconds watch_tick{10};     // one tick of the player-window watchdog
    std::int64_t watch_ticks_before_check = 500;  // ticks without a dialog before the player is tested
    std::chrono::milliseconds login_follow_up_delay{3000};
    std::function<bool(std::chrono::milliseconds, std::stop_token)> sleep;  // empty: a real pause
};

struct TeamDmOptions {
    std::uint16_t port = TeamServerPort;  // 0 picks a free port (tests)
    std::string bind_address;             // dotted IPv4; empty listens on every local address
    TeamServerState* state = nullptr;     // null: the program's state
    // New file for each attachment too large for memory; empty: a GUID name in the user's temporary folder.
    TeamTempFilePath temp_file_path;
    // The four command handlers (group-screen login, logout, status, phone login); off for tests of the
    // dispatcher with handlers of their own.
    bool command_handlers = true;
    // Null: the desktop's window layer.
    std::shared_ptr<PlayerWindowProbe> player_window;
    ScreenFormLink screen_form;
    TeamDmTiming timing;
    // When a peer that stops reading is disconnected.
    SocketConnectionLimits peer_limits;
};

class TTeamDm {
  public:
    explicit TTeamDm(TeamDmOptions options = {});
    ~TTeamDm();
    TTeamDm(const TTeamDm&) = delete;
    TTeamDm& operator=(const TTeamDm&) = delete;

    // Adds the handler of one command; each command once, and only while the server is inactive, so that the
    // connection threads can read the table without a lock.
    void Register(std::int32_t cmd, const google::protobuf::Descriptor* request_descriptor,
                  std::shared_ptr<TRecvCallbackNotify> callback);

    // Start and stop listening. Deactivate returns once every connection is closed and its thread joined.
    void Activate();
    void Deactivate();
    bool Active() const { return TcpServer.Active(); }
    std::uint16_t BoundPort() const { return TcpServer.BoundPort(); }

    // Starts the start thread: it switches the listener on once Skylo's main window exists, then watches the
    // player window. Called by the constructor; later calls do nothing.
    void Start();

    // Sends one push to every online group screen and returns at once; each screen gets the pushes in the
    // order they were sent. message and files may be null.
    void EmitToTeamAll(std::int32_t cmd, std::unique_ptr<google::protobuf::Message> message,
                       std::unique_ptr<std::vector<std::filesystem::path>> files);
    // The list of online group screens to the group screens, and as the allowed list to Skylo (up to 3 s).
    void SendTeamScreens();
    // The screen mode to the group screens.
    void SendTeamScreenStatus();
    // Skylo's push targets in a broadcast of the main screen, else the order to drop them (up to 300 ms).
    // Kelvane names the display device to capture; Orvel's build sends the addresses alone.
    void SendRtspList(const QString& device_name = {});

    TeamServerState& State() const { return state_; }
    // The peer logged in on this connection, or null.
    std::shared_ptr<TUserBase> ConnectionUser(const SocketConnection& connection) const;

    // Runs one request: HEART_BEAT answers itself; other commands go to their handler with a message parsed
    // from the body (fields that parse reach the handler even when the body is incomplete). Throws
    // TQorException (UNKNOW for a command without a handler) or whatever the handler throws.
    void DispatchCommand(const SocketConnectionPtr& connection, std::int32_t cmd, const std::string& body,
                         std::istream* attachment, std::unique_ptr<google::protobuf::Message>& reply,
                         std::vector<std::filesystem::path>& files);

    // The events of the socket server, each on the connection's own thread.
    void IdTCPServer1Connect(const SocketConnectionPtr& connection);
    void IdTCPServer1Execute(const SocketConnectionPtr& connection);
    void IdTCPServer1Disconnect(const SocketConnectionPtr& connection);
    void IdTCPServer1Exception(const SocketConnectionPtr& connection, std::exception_ptr exception);

  private:
    struct HandlerEntry {
        const google::protobuf::Descriptor* RequestDescriptor = nullptr;
        std::shared_ptr<TRecvCallbackNotify> Callback;
    };

    // The command handlers and their registration.
    void OnTeamLogin();
    void OnTeamLogout();
    void OnGetTeamScreenStatus();
    void OnProjectionLogin();
    void TeamLogin(std::shared_ptr<TUserBase>& user, const google::protobuf::Message& request,
                   std::unique_ptr<google::protobuf::Message>& reply);
    void TeamLogout(const std::shared_ptr<TUserBase>& user);
    void GetTeamScreenStatus(std::unique_ptr<google::protobuf::Message>& reply) const;
    void ProjectionLogin(const QString& peer_ip, std::shared_ptr<TUserBase>& user,
                         const google::protobuf::Message& request,
                         std::unique_ptr<google::protobuf::Message>& reply);
    void StartLoginFollowUp(const std::shared_ptr<TTeamScreen>& screen);
    // Runs an action once the dispatcher has tied the current request's peer to its connection (at once
    // outside a dispatch), so whatever it sends reaches the connection that asked.
    static void RunAfterDispatch(std::function<void()> action);
    // Runs the open dialog's refresh on the main thread and waits for it; gives up when the server stops.
    void RefreshScreenForm();

    // The start thread and its phases.
    void RunStartThread(std::stop_token stop);
    bool SwitchOnListener(std::stop_token stop);
    void WatchPlayerWindow(std::stop_token stop);
    void CheckPlayerWindow();
    bool Sleep(std::chrono::milliseconds duration, std::stop_token stop) const;

    void SetConnectionUser(const SocketConnectionPtr& connection, const std::shared_ptr<TUserBase>& user);
    // Queues a reply under the lock of the connection's current peer, if it has one, in order with its pushes.
    void WriteReply(const SocketConnectionPtr& connection, const TeamReplyHeader& header,
                    const std::string& body, const std::vector<std::filesystem::path>& files);

    TeamServerState& state_;
    const TeamTempFilePath temp_file_path_;
    const TeamDmTiming timing_;
    const std::shared_ptr<PlayerWindowProbe> player_window_;
    const ScreenFormLink screen_form_;
    // Requested first by the destructor: the start thread wakes from its pauses and every wait for the main
    // thread gives up, so the destructor (on the main thread) can join them all.
    std::stop_source stopping_;
    // Read and enqueued as one step, so the last status pushed is that of the last mode change.
    std::mutex status_push_mutex_;
    std::map<std::int32_t, HandlerEntry> HandlerMap;

    mutable std::mutex users_mutex_;
    std::map<const SocketConnection*, std::shared_ptr<TUserBase>> connection_users_;

    // The push tasks, one queue per group screen; and the login follow-ups, which wait for Skylo and the
    // main thread and so have workers of their own.
    WorkerPool TaskPool{"group-screen push", 2, 10};
    TeamPushQueue push_queue_{TaskPool};
    WorkerPool follow_ups_{"group-screen login follow-up", 1, 4};

    // Last members: their threads stop before anything they use goes away.
    SocketServer TcpServer;
    std::once_flag start_once_;
    std::thread start_thread_;
};

}  // namespace screen
