#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <stop_token>
#include <thread>

#include "platform/mainthread/MainThread.h"

namespace mainthread = platform::mainthread;

namespace {

// Lets the main thread's event loop run until done() or timeout_ms.
bool SpinUntil(const std::function<bool()>& done, int timeout_ms = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeout_ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

TEST(MainThreadTest, SynchronizeRunsOnTheMainThreadAndWaits) {
    QThread* const main_thread = QThread::currentThread();
    std::atomic<bool> ran_on_main{false};
    std::atomic<bool> finished{false};
    bool result = false;
    int value_seen_after = 0;
    std::thread worker([&] {
        int value = 0;
        result = mainthread::Synchronize([&] {
            ran_on_main = QThread::currentThread() == main_thread && mainthread::IsMainThread();
            value = 42;
        });
        value_seen_after = value;
        finished = true;
    });
    EXPECT_TRUE(SpinUntil([&] { return finished.load(); }));
    worker.join();
    EXPECT_TRUE(result);
    EXPECT_TRUE(ran_on_main);
    EXPECT_EQ(value_seen_after, 42) << "the worker waited for the step";
}

TEST(MainThreadTest, SynchronizeOnTheMainThreadRunsAtOnce) {
    int runs = 0;
    EXPECT_TRUE(mainthread::Synchronize([&] { ++runs; }));
    EXPECT_EQ(runs, 1);
}

TEST(MainThreadTest, FailingStepIsReportedAndDoesNotCrossTheEventLoop) {
    std::atomic<bool> finished{false};
    bool result = true;
    std::thread worker([&] {
        result = mainthread::Synchronize([] { throw std::runtime_error("step failed"); });
        finished = true;
    });
    EXPECT_TRUE(SpinUntil([&] { return finished.load(); }));
    worker.join();
    EXPECT_FALSE(result);
    EXPECT_FALSE(mainthread::Synchronize([] { throw 1; }));
}

TEST(MainThreadTest, PostReturnsAtOnceAndRunsLaterOnTheMainThread) {
    QThread* const main_thread = QThread::currentThread();
    std::atomic<int> runs{0};
    std::atomic<bool> on_main{false};
    std::thread worker([&] {
        EXPECT_TRUE(mainthread::Post([&] {
            on_main = QThread::currentThread() == main_thread;
            ++runs;
        }));
    });
    worker.join();
    EXPECT_EQ(runs, 0) << "nothing runs before the event loop does";
    EXPECT_TRUE(SpinUntil([&] { return runs == 1; }));
    EXPECT_TRUE(on_main);
}

// Shutdown cannot be undone, so it comes last: gtest runs the cases of a file in order.
TEST(MainThreadTest, StopReleasesAWaitingWorkerWhileTheProgramGoesOn) {
    std::stop_source stop;
    std::atomic<bool> ran{false};
    std::atomic<bool> waiting{false};
    bool result = true;
    // The main thread is busy (it does not spin) while the worker waits, as when it joins the worker.
    std::thread worker([&] {
        waiting = true;
        result = mainthread::Synchronize([&] { ran = true; }, stop.get_token());
    });
    while (!waiting) {
        std::this_thread::yield();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop.request_stop();
    worker.join();
    EXPECT_FALSE(result);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran) << "an abandoned step never runs";
    EXPECT_FALSE(mainthread::IsShuttingDown()) << "only this caller gave up";
    EXPECT_FALSE(mainthread::Synchronize([&] { ran = true; }, stop.get_token()))
        << "a stopped caller fails fast";
    EXPECT_FALSE(ran);

    std::atomic<bool> finished{false};
    std::thread later([&] {
        result = mainthread::Synchronize([&] { ran = true; }, std::stop_source().get_token());
        finished = true;
    });
    EXPECT_TRUE(SpinUntil([&] { return finished.load(); }));
    later.join();
    EXPECT_TRUE(result);
    EXPECT_TRUE(ran);
}

TEST(MainThreadTest, ShutdownReleasesAWaitingWorkerAndLaterCallsFailFast) {
    std::atomic<bool> finished{false};
    std::atomic<bool> ran{false};
    bool result = true;
    std::thread worker([&] {
        result = mainthread::Synchronize([&] { ran = true; });
        finished = true;
    });
    // The main thread is busy (not running its event loop) when it decides to shut down.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    mainthread::BeginShutdown();
    const auto start = std::chrono::steady_clock::now();
    worker.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_FALSE(result);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran) << "an abandoned step never runs";
    EXPECT_TRUE(mainthread::IsShuttingDown());
    EXPECT_FALSE(mainthread::Synchronize([] {}));
    EXPECT_FALSE(mainthread::Post([] {}));
}

}  // namespace
