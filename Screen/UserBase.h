#pragma once
// A peer that has logged in to the group-screen server: a group screen or a casting phone. The object
// outlives its connections; Context names the connection whose command was handled last, until that
// connection ends.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include <QString>

#include "Screen/SocketConnection.h"

namespace screen {

class TUserBase {
  public:
    TUserBase() = default;
    virtual ~TUserBase() = default;
    TUserBase(const TUserBase&) = delete;
    TUserBase& operator=(const TUserBase&) = delete;

    // The current connection, or null. The shared pointer keeps the connection valid for a writer that holds
    // it even if the connection ends meanwhile (its writes then fail instead of touching freed memory).
    std::shared_ptr<SocketConnection> Context() const;
    void SetContext(std::shared_ptr<SocketConnection> connection);
    // Clears Context only while it still names this connection; another connection may have taken it over.
    void ClearContextIf(const SocketConnection* connection);
    bool IsOnline() const;

    QString PeerIp() const;
    void SetPeerIp(const QString& peer_ip);

    // Held while a frame (reply or push) is queued for this peer, so push numbers go out in order.
    std::mutex Lock;
    // Sequence number of the next push frame; read and advanced only while holding Lock.
    std::int32_t PushSeq = 0;

  private:
    mutable std::mutex fields_mutex_;
    std::shared_ptr<SocketConnection> context_;
    // Kept as plain code units, not a shared QString: each reader gets a text of its own, so no implicitly
    // shared text data is released on one thread while another still counts references to it.
    std::u16string peer_ip_;
};

}  // namespace screen
