#pragma once
// Pushes reach each group screen in the order they were sent: every screen has a queue that one pool task at
// a time hands to the screen's connection, each frame numbered under the screen's lock. Handing over never
// waits on the socket (the connection's own thread writes), so a screen that stops reading holds up nothing.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Screen/TeamScreen.h"
#include "Screen/WorkerPool.h"

namespace screen {

// One push as every group screen receives it: serialised once, only read by the writers.
struct TeamPush {
    std::int32_t cmd = 0;
    std::string body;
    std::vector<std::filesystem::path> files;
};

class TeamPushQueue {
  public:
    explicit TeamPushQueue(WorkerPool& pool) : pool_(pool) {}
    TeamPushQueue(const TeamPushQueue&) = delete;
    TeamPushQueue& operator=(const TeamPushQueue&) = delete;

    // Queues the push for every screen as one step, so pushes sent from different threads still reach every
    // screen in the same order.
    void EnqueueAll(const std::vector<std::shared_ptr<TTeamScreen>>& screens,
                    const std::shared_ptr<const TeamPush>& push);

  private:
    struct ScreenQueue {
        std::deque<std::shared_ptr<const TeamPush>> pending;
        bool draining = false;  // a pool task is writing this queue out
    };

    void Drain(const std::shared_ptr<TTeamScreen>& screen, ScreenQueue& queue);
    static void Write(TTeamScreen& screen, const TeamPush& push);

    WorkerPool& pool_;
    std::mutex mutex_;
    // Entries stay as the screens do; a queue is only touched under mutex_.
    std::map<std::shared_ptr<TTeamScreen>, ScreenQueue> queues_;
};

}  // namespace screen
