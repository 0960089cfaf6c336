#pragma once
// QorRoom's QorSubProcess: started on the first call with one end of a private socket pair, kept, and
// started again at a later call when it died, with a back-off (1 s, doubling to 30 s) during which calls
// answer undefined. Requests are written at once; the child answers them one at a time, in order.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "platform/process/Process.h"

class QLocalSocket;

namespace room {

class TSubProcessLink : public QObject {
  public:
    // Nothing: undefined.
    using Answer = std::function<void(const std::optional<QString>& result)>;

    explicit TSubProcessLink(std::filesystem::path program);
    ~TSubProcessLink() override;

    void Call(const QString& name, const QString& value, Answer answer);

  private:
    bool EnsureRunning();
    void ReadReplies();
    void ChildGone();

    std::filesystem::path program_;
    std::optional<platform::process::ProcessHandle> child_;
    std::unique_ptr<QLocalSocket> socket_;
    QByteArray buffer_;
    std::deque<Answer> waiting_;  // in request order
    std::chrono::steady_clock::time_point next_start_{};
    std::chrono::milliseconds back_off_{0};
};

}  // namespace room
