#pragma once
// The group-screen server: accepts group screens and casting phones, reads their requests, hands each to the
// handler registered for its command, ties the peer a login produces to the connection and writes the reply.
// Refusals and failures of a handler become EXCEPTION replies.

#include <atomic>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <istream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include "Screen/QorException.h"
#include "Screen/RecvCallbackNotify.h"
#include "Screen/SocketServer.h"
#include "Screen/TeamFrame.h"
#include "Screen/TeamFrameReader.h"
#include "Screen/TeamServerState.h"

namespace screen {

class TTeamDm;

// 1 from program start; the destructor sets it to 0, which ends the start thread.
extern std::atomic<std::int32_t> TeamServerRunning;
// The program's one server, set by the program that creates it; the destructor clears it.
extern std::atomic<TTeamDm*> TeamDm;

struct TeamDmOptions {
    std::uint16_t port = TeamServerPort;  // 0 picks a free port (tests)
    std::string bind_address;             // dotted IPv4; empty listens on every local address
    TeamServerState* state = nullptr;     // null: the program's state
    // New file for each attachment too large for memory; empty: a GUID name in the user's temporary folder.
    TeamTempFilePath temp_file_path;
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

    void SetConnectionUser(const SocketConnectionPtr& connection, const std::shared_ptr<TUserBase>& user);
    // Writes a reply under the write lock of the connection's current peer, if it has one.
    void WriteReply(const SocketConnectionPtr& connection, const TeamReplyHeader& header,
                    const std::string& body, const std::vector<std::filesystem::path>& files);

    TeamServerState& state_;
    const TeamTempFilePath temp_file_path_;
    std::map<std::int32_t, HandlerEntry> HandlerMap;

    mutable std::mutex users_mutex_;
    std::map<const SocketConnection*, std::shared_ptr<TUserBase>> connection_users_;

    // Last member: its threads stop before anything they use goes away.
    SocketServer TcpServer;
};

}  // namespace screen
