// CPU of the built-in RTSP server (its screen encoder included) while 1, 4 and 16 clients read the stream
// at once over TCP. One encode serves every client, so the goal is 16 clients at most 1.3 times one.
// Needs an X display (./suite bench runs it in the headless session).
#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchGoals.h"
#include "LoopbackPorts.h"
#include "streaming/ServerThread.h"

extern char** environ;

namespace {

constexpr auto kReading = std::chrono::seconds(5);

double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A client that reads the stream for longer than the measurement and throws it away.
pid_t StartClient(const std::string& url) {
    std::vector<std::string> words{"ffmpeg", "-v", "quiet", "-rtsp_transport", "tcp", "-i", url, "-t", "30",
                                   "-c", "copy", "-f", "null", "-"};
    std::vector<char*> arguments;
    for (std::string& word : words) {
        arguments.push_back(word.data());
    }
    arguments.push_back(nullptr);
    pid_t pid = -1;
    return ::posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, arguments.data(), environ) == 0 ? pid : -1;
}

std::map<int, double> cores_by_clients;

void BM_ServerCpuWhileClientsRead(benchmark::State& state) {
    const int clients = static_cast<int>(state.range(0));
    const int port = suite_test::FreeLoopbackPort();
    streaming::TServerThread server(std::make_unique<streaming::TScreenThread>(1280, 720, 5), port, 0,
                                    20000 + 2 * (::getpid() % 4000));
    const std::string url = "rtsp://127.0.0.1:" + std::to_string(port) + "/";
    std::vector<pid_t> readers;
    for (int i = 0; i < clients; ++i) {
        readers.push_back(StartClient(url));
    }
    // Connecting costs more than reading: measure once every client reads.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    double cores = 0;
    for (auto _ : state) {
        const double cpu_before = CpuSeconds();
        std::this_thread::sleep_for(kReading);
        cores = (CpuSeconds() - cpu_before) / std::chrono::duration<double>(kReading).count();
        state.SetIterationTime(std::chrono::duration<double>(kReading).count());
    }
    for (const pid_t reader : readers) {
        if (reader > 0) {
            ::kill(reader, SIGKILL);
            ::waitpid(reader, nullptr, 0);
        }
    }
    state.counters["server_cores"] = cores;
    cores_by_clients[clients] = cores;
    if (clients == 16 && cores_by_clients.count(1) != 0 && cores_by_clients[1] > 0) {
        bench::NoteGoal("RTSP server CPU with 16 clients / with 1", cores / cores_by_clients[1], 1.3, "x");
    }
}
BENCHMARK(BM_ServerCpuWhileClientsRead)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->UseManualTime()->Unit(
    benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithGoals(argc, argv);
}
