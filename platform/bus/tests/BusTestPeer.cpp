// Helper process of the bus tests: registers endpoints and behaves as the test tells it.
//   bus_test_peer serve CLASS CAPTION [MAX_FDS]
//                                         serve the messages of PeerProtocol.h until kMsgQuit, with at most
//                                         MAX_FDS open descriptors when given
//   bus_test_peer mutex-hold NAME         hold the named mutex and serve as ("MutexHolder", NAME); exit 3 if
//   taken bus_test_peer mutex-try NAME          exit 0 when the mutex could be taken, 3 when it exists, 4 on
//   failure bus_test_peer as-nobody SOCKET        as user nobody, send one request to SOCKET; exit 0 when
//   refused,
//                                         1 when answered, 2 when the test could not be set up
#include <grp.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <thread>

#include "platform/bus/Bus.h"
#include "platform/bus/Frame.h"
#include "platform/bus/tests/PeerProtocol.h"

namespace bus = platform::bus;

namespace {

constexpr int kExitRefused = 0;
constexpr int kExitAnswered = 1;
constexpr int kExitSetupFailed = 2;
constexpr int kExitMutexExists = 3;
constexpr int kExitMutexFailed = 4;
constexpr uid_t kNobody = 65534;

int Serve(const std::string& class_name, const std::string& caption) {
    bus::Endpoint endpoint(class_name, caption);
    std::map<bus::UINT, int> post_counts;
    bool quit = false;
    endpoint.SetMessageHandler([&](bus::UINT msg, bus::WPARAM w, bus::LPARAM l) -> bus::LRESULT {
        ++post_counts[msg];
        switch (msg) {
            case bus_test::kMsgAdd:
                return static_cast<bus::LRESULT>(w) + l;
            case bus_test::kMsgSleep:
                std::this_thread::sleep_for(std::chrono::milliseconds(l));
                return static_cast<bus::LRESULT>(w);
            case bus_test::kMsgCallBack: {
                const auto answer =
                    bus::SendMessageTimeout(w, bus_test::kMsgAdd, static_cast<bus::WPARAM>(l), 1, 2000);
                return answer ? *answer + 1000 : -1;
            }
            case bus_test::kMsgCountOf:
                return post_counts[static_cast<bus::UINT>(w)];
            case bus_test::kMsgSendText:
                return bus::SendCopyData(w, 7, bus::IPC_COPYDATA_TAG,
                                         bus::EncodeUtf16(bus_test::kChineseSample), 2000)
                    .value_or(-1);
            case bus_test::kMsgRename:
                endpoint.SetCaption("Renamed");
                return 1;
            case bus_test::kMsgQuit:
                quit = true;
                return 0;
            default:
                return 0;
        }
    });
    endpoint.SetCopyDataHandler(
        [](bus::WPARAM w, bus::ULONG_PTR dw_data, std::span<const std::uint8_t> bytes) {
            if (w == bus_test::kCopyRegister) {
                return static_cast<bus::LRESULT>(bus::RegisterWindowMessage(bus::DecodeUtf16ToUtf8(bytes)));
            }
            return dw_data == bus::IPC_COPYDATA_TAG ? bus_test::Fingerprint(bytes) : -1;
        });
    while (!quit) {
        bus::ProcessMessages(-1);
    }
    return 0;
}

int HoldMutex(const std::string& name) {
    const bus::NamedMutex mutex = bus::CreateMutex(name);
    if (!mutex.IsHeld()) {
        return kExitMutexExists;
    }
    return Serve("MutexHolder", name);
}

int TryMutex(const std::string& name) {
    const bus::NamedMutex mutex = bus::CreateMutex(name);
    if (mutex.IsHeld()) {
        return 0;
    }
    return mutex.AlreadyExists() ? kExitMutexExists : kExitMutexFailed;
}

// Becomes nobody but keeps the power to pass the private folder's permissions, so that only the bus's own
// peer check stands between this process and the endpoint.
bool BecomeNobodyWhoCanReachTheSocket() {
    if (::prctl(PR_SET_KEEPCAPS, 1) != 0 || ::setgroups(0, nullptr) != 0 ||
        ::setresgid(kNobody, kNobody, kNobody) != 0 || ::setresuid(kNobody, kNobody, kNobody) != 0) {
        return false;
    }
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    data[0].effective = 1u << CAP_DAC_OVERRIDE;
    data[0].permitted = 1u << CAP_DAC_OVERRIDE;
    return ::syscall(SYS_capset, &header, data) == 0 && ::geteuid() == kNobody;
}

int SendAsNobody(const std::string& socket_path, std::uint32_t endpoint_id) {
    if (!BecomeNobodyWhoCanReachTheSocket()) {
        return kExitSetupFailed;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_path.c_str(), sizeof(address.sun_path) - 1);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        return kExitSetupFailed;
    }
    bus::Frame request;
    request.kind = bus::FrameKind::Send;
    request.endpoint_id = endpoint_id;
    request.sequence = 1;
    request.message = bus_test::kMsgAdd;
    request.w_param = 1;
    request.l_param = 2;
    const std::vector<std::uint8_t> bytes = bus::EncodeFrame(request);
    // The peer may already have closed the connection; that is a refusal too.
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    timeval timeout{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    std::uint8_t reply[bus::kFrameHeaderBytes]{};
    const ssize_t got = ::recv(fd, reply, sizeof(reply), MSG_WAITALL);
    return got == static_cast<ssize_t>(sizeof(reply)) ? kExitAnswered : kExitRefused;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "serve" && (argc == 4 || argc == 5)) {
        if (argc == 5) {
            const rlimit limit{std::stoul(argv[4]), std::stoul(argv[4])};
            if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
                return kExitSetupFailed;
            }
        }
        return Serve(argv[2], argv[3]);
    }
    if (command == "mutex-hold" && argc == 3) {
        return HoldMutex(argv[2]);
    }
    if (command == "mutex-try" && argc == 3) {
        return TryMutex(argv[2]);
    }
    if (command == "as-nobody" && argc == 4) {
        return SendAsNobody(argv[2], static_cast<std::uint32_t>(std::stoul(argv[3])));
    }
    return kExitSetupFailed;
}
