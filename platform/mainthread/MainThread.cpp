#include "platform/mainthread/MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

#include "platform/log/Log.h"

namespace platform::mainthread {
namespace {

std::atomic<bool> shutting_down{false};
// One lock and one condition for every waiting Synchronize, so BeginShutdown can wake them all.
std::mutex hand_off_mutex;
std::condition_variable hand_off_done;

enum class Stage { Queued, Running, Done, Abandoned };

struct HandOff {
    std::function<void()> work;
    Stage stage = Stage::Queued;
    bool succeeded = false;
};

bool RunCaught(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const std::exception& error) {
        platform::log::Writef(platform::log::Level::Error, "main-thread step failed: %s", error.what());
    } catch (...) {
        platform::log::Error("main-thread step failed");
    }
    return false;
}

}  // namespace

bool IsMainThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application != nullptr && QThread::currentThread() == application->thread();
}

bool IsShuttingDown() {
    return shutting_down.load();
}

void BeginShutdown() {
    {
        std::lock_guard lock(hand_off_mutex);
        shutting_down.store(true);
    }
    hand_off_done.notify_all();
}

bool Synchronize(std::function<void()> work) {
    return Synchronize(std::move(work), std::stop_token());
}

bool Synchronize(std::function<void()> work, std::stop_token stop) {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || IsShuttingDown() || stop.stop_requested()) {
        return false;
    }
    if (IsMainThread()) {
        return RunCaught(work);
    }
    auto hand_off = std::make_shared<HandOff>();
    hand_off->work = std::move(work);
    QMetaObject::invokeMethod(
        application,
        [hand_off] {
            {
                std::lock_guard lock(hand_off_mutex);
                if (hand_off->stage == Stage::Abandoned) {
                    return;
                }
                hand_off->stage = Stage::Running;
            }
            const bool succeeded = RunCaught(hand_off->work);
            {
                std::lock_guard lock(hand_off_mutex);
                hand_off->succeeded = succeeded;
                hand_off->stage = Stage::Done;
            }
            hand_off_done.notify_all();
        },
        Qt::QueuedConnection);

    const std::stop_callback wake_on_stop(stop, [] {
        { const std::lock_guard lock(hand_off_mutex); }
        hand_off_done.notify_all();
    });
    std::unique_lock lock(hand_off_mutex);
    // A step already running is waited for even during shutdown: it may use the caller's locals.
    hand_off_done.wait(lock, [&] {
        return hand_off->stage == Stage::Done ||
               (hand_off->stage == Stage::Queued && (shutting_down.load() || stop.stop_requested()));
    });
    if (hand_off->stage != Stage::Done) {
        hand_off->stage = Stage::Abandoned;
        return false;
    }
    return hand_off->succeeded;
}

bool Post(std::function<void()> work) {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || IsShuttingDown()) {
        return false;
    }
    QMetaObject::invokeMethod(
        application, [work = std::move(work)] { RunCaught(work); }, Qt::QueuedConnection);
    return true;
}

}  // namespace platform::mainthread
