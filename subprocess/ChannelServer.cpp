#include "subprocess/ChannelServer.h"

#include <QCoreApplication>

#include "room/Utils.h"
#include "subprocess/ChannelFrames.h"
#include "subprocess/ScriptDispatch.h"

namespace subprocess {

TChannelServer::TChannelServer(int channel_fd, TAbsJsHandler& handler) : handler_(handler) {
    connect(&socket_, &QLocalSocket::readyRead, this, &TChannelServer::Serve);
    connect(&socket_, &QLocalSocket::disconnected, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    if (!socket_.setSocketDescriptor(channel_fd)) {
        room::DebugOutput("no channel\n");
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }
}

void TChannelServer::Serve() {
    if (busy_)
        return;
    busy_ = true;
    for (;;) {
        // Bytes that arrive while a call runs wait in the socket until the call is over.
        buffer_ += socket_.readAll();
        bool malformed = false;
        const std::optional<QByteArray> body = TakeFrame(buffer_, malformed);
        const std::optional<CallRequest> request = body ? DecodeRequest(*body) : std::nullopt;
        if (malformed || (body && !request)) {
            room::DebugOutput("malformed request; channel closed\n");
            socket_.abort();
            QCoreApplication::quit();
            break;
        }
        if (!request)
            break;
        room::DebugOutput((request->name + QStringLiteral("\r\n")));
        const ScriptResult result = Execute(handler_, request->name, request->value);
        socket_.write(EncodeReply(result.handled ? result.text : std::nullopt));
        socket_.flush();
    }
    busy_ = false;
}

}  // namespace subprocess
