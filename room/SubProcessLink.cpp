#include "room/SubProcessLink.h"

#include <QLocalSocket>
#include <algorithm>
#include <utility>

#include "room/Utils.h"
#include "subprocess/ChannelFrames.h"

namespace room {

namespace {

constexpr std::chrono::milliseconds kFirstBackOff{1000};
constexpr std::chrono::milliseconds kLongestBackOff{30000};
// More calls than this waiting means the child is stuck: new ones answer undefined at once.
constexpr std::size_t kMostWaiting = 64;

}  // namespace

TSubProcessLink::TSubProcessLink(std::filesystem::path program) : program_(std::move(program)) {}

TSubProcessLink::~TSubProcessLink() {
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
    }
    // The child ends with its channel; wait briefly, then make sure.
    if (child_ && !child_->Wait(1000))
        child_->Terminate();
}

bool TSubProcessLink::EnsureRunning() {
    if (socket_)
        return true;
    if (std::chrono::steady_clock::now() < next_start_)
        return false;
    const auto pair = platform::process::MakeSocketPair();
    if (!pair)
        return false;
    child_ = platform::process::StartWithChannel(program_, {}, {}, pair->second);
    platform::process::CloseDescriptor(pair->second);
    if (!child_) {
        platform::process::CloseDescriptor(pair->first);
        back_off_ = std::clamp(back_off_ * 2, kFirstBackOff, kLongestBackOff);
        next_start_ = std::chrono::steady_clock::now() + back_off_;
        return false;
    }
    socket_ = std::make_unique<QLocalSocket>();
    if (!socket_->setSocketDescriptor(pair->first)) {
        socket_.reset();
        return false;
    }
    connect(socket_.get(), &QLocalSocket::readyRead, this, &TSubProcessLink::ReadReplies);
    connect(socket_.get(), &QLocalSocket::disconnected, this, &TSubProcessLink::ChildGone, Qt::QueuedConnection);
    return true;
}

void TSubProcessLink::Call(const QString& name, const QString& value, Answer answer) {
    if (waiting_.size() >= kMostWaiting || !EnsureRunning()) {
        answer(std::nullopt);
        return;
    }
    waiting_.push_back(std::move(answer));
    socket_->write(subprocess::EncodeRequest({name, value}));
    socket_->flush();
}

void TSubProcessLink::ReadReplies() {
    if (!socket_)
        return;
    buffer_ += socket_->readAll();
    for (;;) {
        bool malformed = false;
        const std::optional<QByteArray> body = subprocess::TakeFrame(buffer_, malformed);
        const auto reply = body ? subprocess::DecodeReply(*body) : std::nullopt;
        if (malformed || (body && !reply)) {
            DebugOutput("malformed reply of QorSubProcess\n");
            socket_->abort();
            return;
        }
        if (!reply)
            return;
        back_off_ = std::chrono::milliseconds(0);
        if (!waiting_.empty()) {
            Answer answer = std::move(waiting_.front());
            waiting_.pop_front();
            answer(*reply);
        }
    }
}

void TSubProcessLink::ChildGone() {
    if (!socket_ || socket_->state() == QLocalSocket::ConnectedState)
        return;
    socket_->disconnect(this);
    socket_.release()->deleteLater();
    buffer_.clear();
    if (child_ && !child_->Wait(200))
        child_->Terminate();
    child_.reset();
    back_off_ = std::clamp(back_off_ * 2, kFirstBackOff, kLongestBackOff);
    next_start_ = std::chrono::steady_clock::now() + back_off_;
    DebugOutput("QorSubProcess ended; started again at a call after %lld ms\n",
                static_cast<long long>(back_off_.count()));
    std::deque<Answer> unanswered;
    unanswered.swap(waiting_);
    for (Answer& answer : unanswered)
        answer(std::nullopt);
}

}  // namespace room
