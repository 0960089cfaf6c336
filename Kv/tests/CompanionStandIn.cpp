// A stand-in companion for Kelvane's end-to-end test: named "Skylo" it serves Skylo's main-form endpoint
// until it is killed; named "QorRoom" it serves the room form's and answers the exit request with 1, then
// ends.
#include <atomic>
#include <filesystem>
#include <string>

#include "platform/bus/Bus.h"

namespace bus = platform::bus;

int main(int, char** argv) {
    const std::string name = std::filesystem::path(argv[0]).filename().string();
    const bool room = name == "QorRoom";
    bus::Endpoint endpoint(room ? "FMTRoomMainForm" : "FMTSkyloForm", room ? "RoomMainForm" : "SkyloForm");
    std::atomic<bool> leave{false};
    endpoint.SetMessageHandler([&](bus::UINT msg, bus::WPARAM w, bus::LPARAM l) -> bus::LRESULT {
        if (room && msg == 1224 && w == 2 && l == 3) {
            leave = true;
            return 1;
        }
        return 0;
    });
    while (!leave) {
        bus::ProcessMessages(100);
    }
    return 0;
}
