#include "Screen/UserBase.h"

namespace screen {

std::shared_ptr<SocketConnection> TUserBase::Context() const {
    const std::lock_guard guard(fields_mutex_);
    return context_;
}

void TUserBase::SetContext(std::shared_ptr<SocketConnection> connection) {
    const std::lock_guard guard(fields_mutex_);
    context_ = std::move(connection);
}

void TUserBase::ClearContextIf(const SocketConnection* connection) {
    const std::lock_guard guard(fields_mutex_);
    if (context_.get() == connection) {
        context_.reset();
    }
}

bool TUserBase::IsOnline() const {
    const std::lock_guard guard(fields_mutex_);
    return context_ != nullptr;
}

QString TUserBase::PeerIp() const {
    const std::lock_guard guard(fields_mutex_);
    return QString::fromStdU16String(peer_ip_);
}

void TUserBase::SetPeerIp(const QString& peer_ip) {
    const std::lock_guard guard(fields_mutex_);
    peer_ip_ = peer_ip.toStdU16String();
}

}  // namespace screen
