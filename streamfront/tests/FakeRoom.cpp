#include "FakeRoom.h"

#include <chrono>

namespace streamfront::testing {

FakeRoom::FakeRoom(int initial_answer) : answer(initial_answer) {
    thread_ = std::thread([this] {
        platform::bus::Endpoint endpoint("FMTRoomMainForm", "RoomMainForm");
        endpoint.SetMessageHandler([this](platform::bus::UINT msg, platform::bus::WPARAM w_param,
                                          platform::bus::LPARAM) -> platform::bus::LRESULT {
            if (msg != 1224 || w_param != 1)
                return 0;
            ++polls;
            std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms.load()));
            return answer.load();
        });
        ready_ = true;
        ready_.notify_all();
        while (!stop_) {
            if (serving)
                platform::bus::ProcessMessages(50);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    ready_.wait(false);
}

FakeRoom::~FakeRoom() {
    stop_ = true;
    thread_.join();
}

}  // namespace streamfront::testing
