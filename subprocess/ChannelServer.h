#pragma once
// QorSubProcess's end of the channel: reads one request at a time and answers it. While a call runs (also
// in its waits, dialogs and the region selection) nothing more is taken from the channel, so a second
// request waits there. The application quits when the channel closes or carries a malformed frame.

#include <QByteArray>
#include <QLocalSocket>
#include <QObject>

#include "subprocess/AbsJsHandler.h"

namespace subprocess {

class TChannelServer : public QObject {
  public:
    // Takes over the descriptor.
    TChannelServer(int channel_fd, TAbsJsHandler& handler);

  private:
    void Serve();

    TAbsJsHandler& handler_;
    QLocalSocket socket_;
    QByteArray buffer_;
    bool busy_ = false;
};

}  // namespace subprocess
