#include "Waiting.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <thread>

namespace suite_test {
namespace {

bool WaitWhileDoing(const std::function<bool()>& condition, int timeout_ms, const std::function<void()>& step) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        step();
    }
    return true;
}

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, int timeout_ms) {
    return WaitWhileDoing(condition, timeout_ms, [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); });
}

bool PumpUntil(const std::function<bool()>& condition, int timeout_ms) {
    return WaitWhileDoing(condition, timeout_ms, [] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
}

void PumpFor(int duration_ms) {
    PumpUntil([] { return false; }, duration_ms);
}

}  // namespace suite_test
