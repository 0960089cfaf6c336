// Round trip of a bus send between two processes against a raw Unix-socket ping-pong of the same frame
// size (the floor), and copy-data throughput. Goal: the bus's median within 1.5 times the raw one's.
#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BenchGoals.h"
#include "platform/bus/Bus.h"

namespace bus = platform::bus;

namespace {

constexpr bus::UINT kMsgEcho = 0x0401;
constexpr bus::UINT kMsgQuit = 0x0402;
constexpr std::size_t kPingBytes = 48;  // one bus frame header

struct Medians {
    double bus_us = 0;
    double raw_us = 0;
};
Medians medians;

std::string raw_socket_path;
bus::HWND echo_window = bus::kNoWindow;
int raw_fd = -1;

bool ReadExactly(int fd, std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, data + done, size - done);
        if (got <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

sockaddr_un RawAddress() {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, raw_socket_path.c_str(), sizeof(address.sun_path) - 1);
    return address;
}

// The other process: a bus endpoint that answers at once, and a raw socket that echoes.
[[noreturn]] void RunEchoProcess(int listen_fd) {
    std::thread raw_echo([listen_fd] {
        const int fd = ::accept(listen_fd, nullptr, nullptr);
        std::uint8_t ping[kPingBytes]{};
        while (fd >= 0 && ReadExactly(fd, ping, sizeof(ping)) &&
               ::write(fd, ping, sizeof(ping)) == sizeof(ping)) {
        }
    });
    raw_echo.detach();
    bus::Endpoint endpoint("BenchEcho", "BenchEcho");
    bool quit = false;
    endpoint.SetMessageHandler([&](bus::UINT msg, bus::WPARAM w, bus::LPARAM) -> bus::LRESULT {
        quit = msg == kMsgQuit;
        return static_cast<bus::LRESULT>(w) + 1;
    });
    endpoint.SetCopyDataHandler([](bus::WPARAM, bus::ULONG_PTR, std::span<const std::uint8_t> bytes) {
        return static_cast<bus::LRESULT>(bytes.size());
    });
    while (!quit) {
        bus::ProcessMessages(-1);
    }
    std::_Exit(0);
}

template <typename Call>
void MeasureRoundTrips(benchmark::State& state, Call call, double& median_out) {
    std::vector<double> samples_us;
    samples_us.reserve(200000);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        call();
        samples_us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(samples_us.begin(), samples_us.end());
    if (samples_us.empty()) {
        return;
    }
    median_out = samples_us[samples_us.size() / 2];
    state.counters["median_us"] = median_out;
    state.counters["p99_us"] = samples_us[std::min(samples_us.size() - 1, samples_us.size() * 99 / 100)];
}

void BM_BusSendRoundTrip(benchmark::State& state) {
    MeasureRoundTrips(
        state,
        [] {
            if (bus::SendMessageTimeout(echo_window, kMsgEcho, 1, 0, 1000) != 2) {
                std::fprintf(stderr, "bus echo failed\n");
                std::abort();
            }
        },
        medians.bus_us);
    // The raw ping-pong is registered first, so its median of this run is known here.
    if (medians.raw_us > 0 && medians.bus_us > 0) {
        bench::NoteGoal("bus median round trip / raw socket median", medians.bus_us / medians.raw_us, 1.5, "x");
    }
}

void BM_RawUnixPingPong(benchmark::State& state) {
    MeasureRoundTrips(
        state,
        [] {
            std::uint8_t ping[kPingBytes]{1};
            if (::write(raw_fd, ping, sizeof(ping)) != sizeof(ping) ||
                !ReadExactly(raw_fd, ping, sizeof(ping))) {
                std::fprintf(stderr, "raw echo failed\n");
                std::abort();
            }
        },
        medians.raw_us);
}

void BM_CopyDataThroughput(benchmark::State& state) {
    const std::vector<std::uint8_t> payload(static_cast<std::size_t>(state.range(0)), 0x5A);
    for (auto _ : state) {
        if (bus::SendCopyData(echo_window, 1, bus::IPC_COPYDATA_TAG, payload, 5000) !=
            static_cast<bus::LRESULT>(payload.size())) {
            std::fprintf(stderr, "copy data failed\n");
            std::abort();
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

BENCHMARK(BM_RawUnixPingPong)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_BusSendRoundTrip)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_CopyDataThroughput)->Arg(1024)->Arg(1024 * 1024)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    std::string pattern = "/tmp/selvara-bench-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        return 1;
    }
    const std::filesystem::path dir = pattern;
    ::setenv("SELVARA_BUS_DIR", dir.c_str(), 1);
    raw_socket_path = (dir / "raw.sock").string();

    const int listen_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = RawAddress();
    if (::bind(listen_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listen_fd, 1) != 0) {
        return 1;
    }
    // Fork before any thread exists; the child only serves.
    const pid_t child = ::fork();
    if (child == 0) {
        RunEchoProcess(listen_fd);
    }
    ::close(listen_fd);
    for (int i = 0; i < 500 && echo_window == bus::kNoWindow; ++i) {
        echo_window = bus::FindWindow("BenchEcho", "BenchEcho");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    raw_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (echo_window == bus::kNoWindow ||
        ::connect(raw_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        std::fprintf(stderr, "echo process did not start\n");
        return 1;
    }

    const int status = bench::RunWithGoals(argc, argv);
    bus::PostMessage(echo_window, kMsgQuit, 0, 0);
    ::close(raw_fd);
    ::waitpid(child, nullptr, 0);
    std::filesystem::remove_all(dir);
    return status;
}
