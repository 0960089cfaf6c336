#pragma once
// The handler interface of the group-screen server's dispatcher. Invoke runs on the connection's thread, once
// per request:
// - user comes in as the connection's current peer (or null); a handler that logs the peer in stores it
// there;
// - request and attachment (null when none) belong to the server and are released after the call;
// - reply comes in null; a handler that answers with a message stores a new one there;
// - files comes in empty; their contents are sent after the reply;
// - a refusal is a thrown TQorException.

#include <filesystem>
#include <functional>
#include <istream>
#include <memory>
#include <utility>
#include <vector>

#include <google/protobuf/message.h>
#include <QString>

#include "Screen/UserBase.h"

namespace screen {

class TRecvCallbackNotify {
  public:
    virtual ~TRecvCallbackNotify() = default;
    virtual void Invoke(const QString& peer_ip, std::shared_ptr<TUserBase>& user,
                        const google::protobuf::Message& request, std::istream* attachment,
                        std::unique_ptr<google::protobuf::Message>& reply,
                        std::vector<std::filesystem::path>& files) = 0;
};

using RecvCallbackFunction = std::function<void(
    const QString& peer_ip, std::shared_ptr<TUserBase>& user, const google::protobuf::Message& request,
    std::istream* attachment, std::unique_ptr<google::protobuf::Message>& reply,
    std::vector<std::filesystem::path>& files)>;

// Wraps a closure (a handler that holds what it needs) as a handler object.
class RecvCallbackClosure : public TRecvCallbackNotify {
  public:
    explicit RecvCallbackClosure(RecvCallbackFunction function) : function_(std::move(function)) {}
    void Invoke(const QString& peer_ip, std::shared_ptr<TUserBase>& user,
                const google::protobuf::Message& request, std::istream* attachment,
                std::unique_ptr<google::protobuf::Message>& reply,
                std::vector<std::filesystem::path>& files) override {
        function_(peer_ip, user, request, attachment, reply, files);
    }

  private:
    RecvCallbackFunction function_;
};

inline std::shared_ptr<TRecvCallbackNotify> MakeRecvCallback(RecvCallbackFunction function) {
    return std::make_shared<RecvCallbackClosure>(std::move(function));
}

}  // namespace screen
