#pragma once
// A stand-in for the receiver's servers: it records the calls, can refuse one step, and keeps the callbacks
// record so that tests call the handlers as the servers' threads would.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "receiver/ReceiverBackend.h"

namespace receiver_test {

struct FakeServers {
    enum Step { None, Plist, Raop, Airplay, Register };
    std::atomic<int> fail_at{None};
    std::atomic<int> raop_starts{0};
    std::atomic<int> stops{0};
    std::atomic<int> drops{0};
    std::string key_pem;
    std::string service_name;
    int width = 0;
    ReceiverCallbacks callbacks{};
    std::mutex mutex;
    std::vector<void*> connections;  // mirror_stop goes to each on a drop, as the servers do

    static FakeServers& Get();
    void Reset();
};

// Installs the fake as the screen's backend factory.
void UseFakeServers();

}  // namespace receiver_test
