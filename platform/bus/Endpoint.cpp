#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/bus/Bus.h"
#include "platform/bus/EndpointRecord.h"
#include "platform/bus/Socket.h"
#include "platform/bus/ThreadLoop.h"
#include "platform/log/Log.h"

namespace platform::bus {
namespace {

// Random ids keep a handle of a dead process from naming an endpoint of a later one with the same pid.
std::uint32_t NewEndpointId() {
    std::uint32_t id = 0;
    while (id == 0) {
        if (::getrandom(&id, sizeof(id), 0) != sizeof(id)) {
            throw BusError(std::string("no random endpoint id: ") + std::strerror(errno));
        }
        id &= 0x7FFFFFFFu;
    }
    return id;
}

}  // namespace

Endpoint::Endpoint(std::string class_name, std::string caption, bool is_visible)
    : class_name_(std::move(class_name)), caption_(std::move(caption)), is_visible_(is_visible) {
    const std::filesystem::path dir = BusDir();
    const HWND handle = MakeHandle(::getpid(), NewEndpointId());
    const std::filesystem::path lock_path = EndpointFile(dir, handle, "lock");
    UniqueFd lock_fd(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!lock_fd.IsValid() || ::flock(lock_fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        throw BusError("cannot create endpoint lock " + lock_path.string() + ": " + std::strerror(errno));
    }
    std::optional<UniqueFd> listen_fd = ListenAt(EndpointFile(dir, handle, "sock"));
    if (!listen_fd) {
        const std::string reason = std::strerror(errno);
        RemoveEndpointFiles(dir, handle);
        throw BusError("cannot listen for endpoint " + class_name_ + ": " + reason);
    }
    ThreadLoop::Current().AddEndpoint(HandleEndpointId(handle), std::move(*listen_fd), std::move(lock_fd));
    handle_ = handle;
    Publish();
}

Endpoint::~Endpoint() {
    if (!ThreadLoop::Current().RemoveEndpoint(HandleEndpointId(handle_))) {
        platform::log::Writef(platform::log::Level::Error,
                              "endpoint %s destroyed on a thread that does not own it", class_name_.c_str());
        return;
    }
    try {
        RemoveEndpointFiles(BusDir(), handle_);
    } catch (const BusError& error) {
        platform::log::Error(error.what());
    }
}

void Endpoint::Publish() {
    if (!WriteRecord(BusDir(), handle_, EndpointRecord{class_name_, caption_, is_visible_})) {
        platform::log::Writef(platform::log::Level::Error, "cannot publish endpoint %s: %s",
                              class_name_.c_str(), std::strerror(errno));
    }
}

void Endpoint::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    Publish();
}

void Endpoint::SetVisible(bool is_visible) {
    is_visible_ = is_visible;
    Publish();
}

void Endpoint::SetMessageHandler(MessageHandler handler) {
    if (!ThreadLoop::Current().SetMessageHandler(HandleEndpointId(handle_), std::move(handler))) {
        platform::log::Error("endpoint handler set on a thread that does not own it");
    }
}

void Endpoint::SetCopyDataHandler(CopyDataHandler handler) {
    if (!ThreadLoop::Current().SetCopyDataHandler(HandleEndpointId(handle_), std::move(handler))) {
        platform::log::Error("endpoint handler set on a thread that does not own it");
    }
}

int ProcessMessages(int timeout_ms) {
    return ThreadLoop::Current().Process(timeout_ms);
}

int ThreadWakeFd() {
    return ThreadLoop::Current().WakeFd();
}

}  // namespace platform::bus
