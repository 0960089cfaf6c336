// From a status change to its arrival at the last of 100 loopback group screens: the status push is queued
// for every screen and written by the push pool. Goal: under 20 ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "BenchGoals.h"
#include "Common/HostBuild.h"
#include "Screen/Team.pb.h"
#include "LoopbackTeamServer.h"
#include "Screen/TeamDm.h"
#include "TeamScreenClient.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kScreens = 100;

// Every group screen reads its pushes on a thread of its own and notes when each status push arrived.
class Arrivals {
  public:
    void Arrived(Clock::time_point when) {
        const std::lock_guard guard(mutex_);
        last_ = std::max(last_, when);
        ++count_;
        changed_.notify_all();
    }
    // The arrival of the last of `expected` pushes, or nothing when they do not all come within a second.
    std::optional<Clock::time_point> WaitAll(int expected) {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, std::chrono::seconds(1), [&] { return count_ >= expected; })) {
            return std::nullopt;
        }
        const Clock::time_point last = last_;
        count_ = 0;
        last_ = {};
        return last;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
    Clock::time_point last_{};
};

void BM_StatusChangeToLastOf100Screens(benchmark::State& state) {
    screen::TeamServerState server_state;
    common::SetHostBuild(common::HostBuild::Orvel);  // every group screen is admitted
    const std::unique_ptr<screen::TTeamDm> server = screen::bench::StartLoopbackServer(server_state);

    std::vector<std::unique_ptr<screen::test::TeamScreenClient>> screens;
    for (int num = 1; num <= kScreens; ++num) {
        screens.push_back(std::make_unique<screen::test::TeamScreenClient>(server->BoundPort()));
        if (!screens.back()->Login(num)) {
            state.SkipWithError("a group screen could not log in");
            return;
        }
    }
    // The logins' own list pushes are read and dropped; only status pushes count.
    Arrivals arrivals;
    std::atomic<bool> stop = false;
    std::vector<std::thread> readers;
    for (auto& client : screens) {
        readers.emplace_back([&, client = client.get()] {
            while (!stop) {
                const auto push = client->NextPush(100);
                if (push && push->header.cmd == qor3::PUSH_TEAM_SCREEN_STATUS) {
                    arrivals.Arrived(Clock::now());
                }
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    std::int32_t mode = screen::kScreenModeEachAlone;
    double worst_s = 0;
    double total_s = 0;
    int changes = 0;
    for (auto _ : state) {
        mode = mode == screen::kScreenModeBroadcast ? screen::kScreenModeEachAlone
                                                    : screen::kScreenModeBroadcast;
        const Clock::time_point changed = Clock::now();
        server_state.SetScreenMode({mode, 0, {}});
        server->SendTeamScreenStatus();
        const std::optional<Clock::time_point> last = arrivals.WaitAll(kScreens);
        if (!last) {
            state.SkipWithError("a status push did not arrive");
            break;
        }
        const double took_s = std::chrono::duration<double>(*last - changed).count();
        worst_s = std::max(worst_s, took_s);
        total_s += took_s;
        ++changes;
        state.SetIterationTime(took_s);
    }
    stop = true;
    for (std::thread& reader : readers) {
        reader.join();
    }
    state.counters["screens"] = kScreens;
    state.counters["worst_ms"] = worst_s * 1000;
    if (changes > 0) {
        bench::NoteGoal("status change to the last of 100 screens (mean)", total_s * 1000 / changes, 20, "ms");
    }
}

BENCHMARK(BM_StatusChangeToLastOf100Screens)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithGoals(argc, argv);
}
