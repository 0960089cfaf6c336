// What idle connections cost the group-screen server: the process's CPU time over 10 s with 0 and with 300
// connected clients that send nothing (the clients themselves only sit in the kernel). Goal: 300 idle
// connections add less than 1% of one core.

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "BenchGoals.h"
#include "LoopbackTeamServer.h"
#include "Screen/TeamDm.h"
#include "TeamTestClient.h"

namespace {

double ProcessCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void BM_IdleConnectionsCpu(benchmark::State& state) {
    const auto connections = static_cast<std::size_t>(state.range(0));
    screen::TeamServerState server_state;
    const std::unique_ptr<screen::TTeamDm> server = screen::bench::StartLoopbackServer(server_state);
    std::vector<std::unique_ptr<screen::test::TeamTestClient>> clients;
    for (std::size_t i = 0; i < connections; ++i) {
        clients.push_back(std::make_unique<screen::test::TeamTestClient>(server->BoundPort()));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // every connection thread is waiting

    double core_percent = 0;
    for (auto _ : state) {
        const double cpu_before = ProcessCpuSeconds();
        const auto wall_before = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        const double wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
        core_percent = 100.0 * (ProcessCpuSeconds() - cpu_before) / wall_s;
    }
    state.counters["connections"] = static_cast<double>(connections);
    state.counters["core_percent"] = core_percent;
    if (connections == 300) {
        bench::NoteGoal("CPU of 300 idle connections", core_percent, 1, "% of a core");
    }
}

BENCHMARK(BM_IdleConnectionsCpu)->Arg(0)->Arg(300)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithGoals(argc, argv);
}
