#include "subprocess/Delay.h"

#include <chrono>
#include <thread>
#include <utility>

#include <QCoreApplication>

namespace subprocess {

namespace {

constexpr int kRoundMs = 10;

void SleepOneRound() {
    std::this_thread::sleep_for(std::chrono::milliseconds(kRoundMs));
}

std::function<void()>& RoundSleep() {
    static std::function<void()> sleep = SleepOneRound;
    return sleep;
}

}  // namespace

void SetDelaySleep(std::function<void()> sleep) {
    RoundSleep() = sleep ? std::move(sleep) : std::function<void()>(SleepOneRound);
}

void Delay(int ms) {
    const int rounds = ms / kRoundMs;
    for (int i = 0; i < rounds; ++i) {
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::processEvents();
        RoundSleep()();
    }
}

}  // namespace subprocess
