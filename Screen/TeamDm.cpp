#include "Screen/TeamDm.h"

#include <chrono>
#include <limits>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>

#include "Common/Utils.h"
#include "Screen/Team.pb.h"
#include "Screen/TeamFrameWriter.h"
#include "platform/log/Log.h"
#include "platform/paths/Paths.h"

namespace screen {

std::atomic<std::int32_t> TeamServerRunning = 1;
std::atomic<TTeamDm*> TeamDm = nullptr;

namespace {

// The actions the handler of the request this thread dispatches asked to run after it.
thread_local std::vector<std::function<void()>>* after_dispatch_actions = nullptr;

class AfterDispatchScope {
  public:
    explicit AfterDispatchScope(std::vector<std::function<void()>>* actions)
        : previous_(std::exchange(after_dispatch_actions, actions)) {}
    ~AfterDispatchScope() { after_dispatch_actions = previous_; }
    AfterDispatchScope(const AfterDispatchScope&) = delete;
    AfterDispatchScope& operator=(const AfterDispatchScope&) = delete;

  private:
    std::vector<std::function<void()>>* previous_;
};

// The destructor gives the start thread this long to stop the listener on its own.
constexpr int kStopWaitSleeps = 10;
constexpr auto kStopWaitSleep = std::chrono::milliseconds(10);

std::string SerializeReply(const google::protobuf::Message& reply) {
    const std::size_t size = reply.ByteSizeLong();
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw std::length_error("reply message too large");
    }
    std::string bytes(size, '\0');
    // Required fields a handler left unset still go out as they are; the peer's parser decides.
    if (!reply.SerializePartialToArray(bytes.data(), static_cast<int>(size))) {
        throw std::runtime_error("cannot serialise the reply message");
    }
    return bytes;
}

// A new file in the user's temporary folder, named by a new GUID.
std::filesystem::path NewTemporaryFilePath() {
    const std::optional<std::string> folder = platform::paths::UserTempDir();
    if (!folder) {
        throw common::Exception(std::string("no temporary folder for a large attachment"));
    }
    return std::filesystem::path(*folder) / common::NewGuidString().toStdString();
}

// Turns the reply into an EXCEPTION reply and gives its STCException body.
std::string SetExceptionReply(TeamReplyHeader& reply_header, std::int32_t cmd, std::int32_t type) {
    std::string body = SerializeTeamException(cmd, type);
    reply_header.code = kTeamReplyCodeException;
    reply_header.msgLen = static_cast<std::int32_t>(body.size());
    reply_header.dataLen = 0;
    return body;
}

}  // namespace

TTeamDm::TTeamDm(TeamDmOptions options)
    : state_(options.state != nullptr ? *options.state : ProgramTeamServerState()),
      temp_file_path_(options.temp_file_path ? std::move(options.temp_file_path)
                                             : TeamTempFilePath(NewTemporaryFilePath)),
      timing_(std::move(options.timing)),
      player_window_(options.player_window ? std::move(options.player_window)
                                           : MakeDesktopPlayerWindowProbe()),
      screen_form_(std::move(options.screen_form)),
      TcpServer(SocketServerEvents{
          .on_connect = [this](const SocketConnectionPtr& connection) { IdTCPServer1Connect(connection); },
          .on_execute = [this](const SocketConnectionPtr& connection) { IdTCPServer1Execute(connection); },
          .on_disconnect =
              [this](const SocketConnectionPtr& connection) { IdTCPServer1Disconnect(connection); },
          .on_exception = [this](
                              const SocketConnectionPtr& connection,
                              std::exception_ptr exception) { IdTCPServer1Exception(connection, exception); },
      }) {
    // One server per run; a new one (tests build several) starts out running again.
    TeamServerRunning = 1;
    TcpServer.SetDefaultPort(options.port);
    TcpServer.SetBindAddress(std::move(options.bind_address));
    TcpServer.SetConnectionLimits(options.peer_limits);
    if (options.command_handlers) {
        OnTeamLogin();
        OnTeamLogout();
        OnGetTeamScreenStatus();
        OnProjectionLogin();
    }
    Start();
}

TTeamDm::~TTeamDm() {
    TeamServerRunning = 0;
    stopping_.request_stop();
    // The start thread switches the listener off as its last step; it must not outlive the server.
    if (start_thread_.joinable()) {
        start_thread_.join();
    }
    for (int sleeps = 0; sleeps < kStopWaitSleeps && TcpServer.Active(); ++sleeps) {
        std::this_thread::sleep_for(kStopWaitSleep);
    }
    // Whatever the start thread did, no connection thread may outlive the table and state it uses.
    TcpServer.Deactivate();
    // No handler runs any more, so nothing adds follow-ups or pushes from here on.
    follow_ups_.Stop();
    TaskPool.Stop();
    TTeamDm* self = this;
    TeamDm.compare_exchange_strong(self, nullptr);
    HandlerMap.clear();
}

void TTeamDm::Register(std::int32_t cmd, const google::protobuf::Descriptor* request_descriptor,
                       std::shared_ptr<TRecvCallbackNotify> callback) {
    if (request_descriptor == nullptr || !callback) {
        throw std::invalid_argument("a handler needs a request type and a callback");
    }
    if (TcpServer.Active()) {
        throw std::logic_error("handlers are registered before the server is activated");
    }
    const bool added =
        HandlerMap.try_emplace(cmd, HandlerEntry{request_descriptor, std::move(callback)}).second;
    if (!added) {
        throw std::logic_error("command " + std::to_string(cmd) + " is registered twice");
    }
}

void TTeamDm::Activate() {
    TcpServer.Activate();
}

void TTeamDm::Deactivate() {
    TcpServer.Deactivate();
}

std::shared_ptr<TUserBase> TTeamDm::ConnectionUser(const SocketConnection& connection) const {
    const std::lock_guard guard(users_mutex_);
    const auto found = connection_users_.find(&connection);
    return found == connection_users_.end() ? nullptr : found->second;
}

void TTeamDm::SetConnectionUser(const SocketConnectionPtr& connection,
                                const std::shared_ptr<TUserBase>& user) {
    std::shared_ptr<TUserBase> previous;
    {
        const std::lock_guard guard(users_mutex_);
        std::shared_ptr<TUserBase>& slot = connection_users_[connection.get()];
        previous = std::exchange(slot, user);
    }
    if (previous && previous != user) {
        // The earlier peer must not keep naming a connection it no longer owns: its pushes would write under
        // a lock that this connection's replies no longer take. Waiting for its lock lets a running push
        // finish.
        const std::lock_guard write_lock(previous->Lock);
        previous->ClearContextIf(connection.get());
    }
}

void TTeamDm::DispatchCommand(const SocketConnectionPtr& connection, std::int32_t cmd,
                              const std::string& body, std::istream* attachment,
                              std::unique_ptr<google::protobuf::Message>& reply,
                              std::vector<std::filesystem::path>& files) {
    if (cmd == qor3::HEART_BEAT) {
        return;
    }
    const auto found = HandlerMap.find(cmd);
    if (found == HandlerMap.end()) {
        throw TQorException(qor3::UNKNOW, "未知的指令");
    }
    const HandlerEntry& entry = found->second;
    const google::protobuf::Message* prototype =
        google::protobuf::MessageFactory::generated_factory()->GetPrototype(entry.RequestDescriptor);
    const std::unique_ptr<google::protobuf::Message> request(prototype->New());
    // The outcome is deliberately not tested: the handler sees whatever fields were read, the rest at
    // default.
    request->ParsePartialFromArray(body.data(), static_cast<int>(body.size()));

    std::shared_ptr<TUserBase> user = ConnectionUser(*connection);
    const QString peer_ip = QString::fromStdString(connection->PeerIp());
    std::vector<std::function<void()>> after_dispatch;
    {
        const AfterDispatchScope scope(&after_dispatch);
        entry.Callback->Invoke(peer_ip, user, *request, attachment, reply, files);
    }
    if (user) {
        user->SetContext(connection);
        user->SetPeerIp(peer_ip);
        SetConnectionUser(connection, user);
    }
    for (const std::function<void()>& action : after_dispatch) {
        action();
    }
}

void TTeamDm::RunAfterDispatch(std::function<void()> action) {
    if (after_dispatch_actions != nullptr) {
        after_dispatch_actions->push_back(std::move(action));
        return;
    }
    action();
}

void TTeamDm::WriteReply(const SocketConnectionPtr& connection, const TeamReplyHeader& header,
                         const std::string& body, const std::vector<std::filesystem::path>& files) {
    // Queued behind the pushes queued before it; the connection's thread writes it when it waits again.
    const std::shared_ptr<TUserBase> user = ConnectionUser(*connection);
    if (!user) {
        QueueTeamReply(*connection, header, body, files);
        return;
    }
    const std::lock_guard queue_lock(user->Lock);
    QueueTeamReply(*connection, header, body, files);
}

void TTeamDm::IdTCPServer1Connect(const SocketConnectionPtr& connection) {
    const std::lock_guard guard(users_mutex_);
    connection_users_.erase(connection.get());
}

void TTeamDm::IdTCPServer1Execute(const SocketConnectionPtr& connection) {
    if (!connection->AwaitInput()) {
        return;
    }
    TeamRequest request = ReadTeamRequest(*connection, temp_file_path_);
    const TeamRequestHeader& header = request.header;
    TeamReplyHeader reply_header{TeamReplyCmd(header.cmd), header.seq, kTeamReplyCodeSuccess, 0, 0};

    if (request.check != TeamHeaderCheck::Ok) {
        const std::string body = SetExceptionReply(reply_header, header.cmd, qor3::SYSTEM);
        WriteReply(connection, reply_header, body, {});
        if (request.check == TeamHeaderCheck::NegativeMsgLen) {
            // No frame boundary can be found after a negative length; reading on would only misread the
            // stream.
            connection->DrainOutput();
            connection->Disconnect();
        }
        return;
    }

    std::unique_ptr<google::protobuf::Message> reply;
    std::vector<std::filesystem::path> files;
    std::string reply_body;
    std::optional<std::int32_t> failure_type;
    try {
        std::istream* attachment = request.attachment ? &request.attachment->Stream() : nullptr;
        DispatchCommand(connection, header.cmd, request.body, attachment, reply, files);
        if (reply) {
            reply_body = SerializeReply(*reply);
            reply.reset();
        }
        reply_header.msgLen = static_cast<std::int32_t>(reply_body.size());
        reply_header.dataLen = TeamFilesSize(files);
    } catch (const TQorException& exception) {
        failure_type = exception.ErrorCode;
    } catch (const std::exception& exception) {
        platform::log::Writef(platform::log::Level::Debug, "team command %d failed: %s", header.cmd,
                              exception.what());
        failure_type = qor3::SYSTEM;
    }
    if (failure_type) {
        reply_body = SetExceptionReply(reply_header, header.cmd, *failure_type);
        files.clear();
    }
    // Body and attachment go before the reply is written; a spooled attachment's file goes with it.
    request.body = {};
    request.attachment.reset();
    reply.reset();
    WriteReply(connection, reply_header, reply_body, files);
}

void TTeamDm::IdTCPServer1Disconnect(const SocketConnectionPtr& connection) {
    std::shared_ptr<TUserBase> user;
    {
        const std::lock_guard guard(users_mutex_);
        const auto found = connection_users_.find(connection.get());
        if (found != connection_users_.end()) {
            user = std::move(found->second);
            connection_users_.erase(found);
        }
    }
    if (user) {
        user->ClearContextIf(connection.get());
    }
}

void TTeamDm::IdTCPServer1Exception(const SocketConnectionPtr& connection, std::exception_ptr exception) {
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& error) {
        platform::log::Writef(platform::log::Level::Debug, "Tcp Exception: %s", error.what());
    } catch (...) {
        platform::log::Debug("Tcp Exception");
    }
    if (connection->Connected()) {
        connection->Disconnect();
    }
}

}  // namespace screen
