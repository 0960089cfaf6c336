// HEART_BEAT round trips of 1, 10 and 100 loopback clients against the group-screen server. Reports requests
// per second and the 99th percentile round trip; the goal is 100 clients with a p99 under 1 ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "BenchGoals.h"
#include "Screen/Team.pb.h"
#include "LoopbackTeamServer.h"
#include "Screen/TeamDm.h"
#include "TeamTestClient.h"

namespace {

constexpr int kRoundTripsPerClient = 50;

void BM_HeartBeatRoundTrips(benchmark::State& state) {
    const auto client_count = static_cast<std::size_t>(state.range(0));
    screen::TeamServerState server_state;
    const std::unique_ptr<screen::TTeamDm> server = screen::bench::StartLoopbackServer(server_state);

    std::vector<std::unique_ptr<screen::test::TeamTestClient>> clients;
    for (std::size_t i = 0; i < client_count; ++i) {
        clients.push_back(std::make_unique<screen::test::TeamTestClient>(server->BoundPort()));
    }

    std::vector<std::vector<std::int64_t>> latencies_ns(client_count);
    std::int64_t requests = 0;
    bool failed = false;
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::vector<std::thread> threads;
        std::vector<char> client_failed(client_count, 0);
        for (std::size_t i = 0; i < client_count; ++i) {
            threads.emplace_back([&, i] {
                for (int seq = 0; seq < kRoundTripsPerClient; ++seq) {
                    const auto sent = std::chrono::steady_clock::now();
                    if (!clients[i]->Call(qor3::HEART_BEAT, seq)) {
                        client_failed[i] = 1;
                        return;
                    }
                    latencies_ns[i].push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                  std::chrono::steady_clock::now() - sent)
                                                  .count());
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        failed = failed || std::count(client_failed.begin(), client_failed.end(), 1) > 0;
        requests += static_cast<std::int64_t>(client_count) * kRoundTripsPerClient;
    }
    const double elapsed_s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (failed) {
        state.SkipWithError("a round trip failed");
        return;
    }

    std::vector<std::int64_t> all;
    for (const auto& per_client : latencies_ns) {
        all.insert(all.end(), per_client.begin(), per_client.end());
    }
    std::sort(all.begin(), all.end());
    const std::size_t p99_index = std::min(all.size() - 1, all.size() * 99 / 100);
    state.counters["requests_per_s"] = static_cast<double>(requests) / elapsed_s;
    state.counters["p99_us"] = static_cast<double>(all[p99_index]) / 1000.0;
    state.counters["p50_us"] = static_cast<double>(all[all.size() / 2]) / 1000.0;
    if (client_count == 100) {
        bench::NoteGoal("heart-beat p99 with 100 clients", static_cast<double>(all[p99_index]) / 1e6, 1, "ms");
    }
}

BENCHMARK(BM_HeartBeatRoundTrips)->Arg(1)->Arg(10)->Arg(100)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithGoals(argc, argv);
}
