#include "Screen/TeamPushQueue.h"

#include <exception>

#include "Screen/TeamFrameWriter.h"
#include "platform/log/Log.h"

namespace screen {

void TeamPushQueue::EnqueueAll(const std::vector<std::shared_ptr<TTeamScreen>>& screens,
                               const std::shared_ptr<const TeamPush>& push) {
    const std::lock_guard guard(mutex_);
    for (const std::shared_ptr<TTeamScreen>& screen : screens) {
        ScreenQueue& queue = queues_[screen];
        queue.pending.push_back(push);
        if (queue.draining) {
            continue;
        }
        queue.draining = pool_.Post([this, screen, &queue] { Drain(screen, queue); });
        if (!queue.draining) {
            queue.pending.clear();  // the server is stopping: nothing will write it any more
        }
    }
}

void TeamPushQueue::Drain(const std::shared_ptr<TTeamScreen>& screen, ScreenQueue& queue) {
    for (;;) {
        std::shared_ptr<const TeamPush> push;
        {
            const std::lock_guard guard(mutex_);
            if (queue.pending.empty()) {
                queue.draining = false;
                return;
            }
            push = std::move(queue.pending.front());
            queue.pending.pop_front();
        }
        Write(*screen, *push);
    }
}

void TeamPushQueue::Write(TTeamScreen& screen, const TeamPush& push) {
    const std::lock_guard write_lock(screen.Lock);
    try {
        if (QueueTeamPush(screen, push.cmd, push.body, push.files) == TeamPushResult::Offline) {
            platform::log::Writef(platform::log::Level::Debug, "group screen %d went offline before push %d",
                                  screen.Num, push.cmd);
        }
    } catch (const std::exception& error) {
        // A file that cannot be opened any more: this screen misses the push, the others do not.
        platform::log::Writef(platform::log::Level::Debug, "push %d to group screen %d failed: %s", push.cmd,
                              screen.Num, error.what());
    }
}

}  // namespace screen
