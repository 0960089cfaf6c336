#pragma once
// QorRoom's room form as Skylo's slow timer meets it: answers ROOM_CMD_LESSON_STATE as told, late or not at
// all, on a thread of its own like another program's window.

#include <atomic>
#include <thread>

#include "platform/bus/Bus.h"

namespace streamfront::testing {

class FakeRoom {
  public:
    explicit FakeRoom(int answer);
    ~FakeRoom();
    FakeRoom(const FakeRoom&) = delete;
    FakeRoom& operator=(const FakeRoom&) = delete;

    std::atomic<int> answer;
    std::atomic<int> delay_ms = 0;
    // Off: messages wait unanswered.
    std::atomic<bool> serving = true;
    std::atomic<int> polls = 0;

  private:
    std::atomic<bool> stop_ = false;
    std::atomic<bool> ready_ = false;
    std::thread thread_;
};

}  // namespace streamfront::testing
