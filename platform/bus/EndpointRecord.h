#pragma once
// What the bus folder holds for one endpoint of pid P with id I:
//   P-I.lock  locked by the owner for the endpoint's life: a free lock means the owner died
//   P-I.ep    class, caption and visible flag, replaced as a whole when they change
//   P-I.sock  the listening socket
// Finders read the records; nobody has to ask the owner, which may be busy.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/bus/Bus.h"

namespace platform::bus {

struct EndpointRecord {
    std::string class_name;
    std::string caption;
    bool is_visible = true;
};

inline HWND MakeHandle(pid_t pid, std::uint32_t endpoint_id) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(pid)) << 32) | endpoint_id;
}
inline pid_t HandlePid(HWND window) {
    return static_cast<pid_t>(window >> 32);
}
inline std::uint32_t HandleEndpointId(HWND window) {
    return static_cast<std::uint32_t>(window & 0xFFFFFFFFu);
}

std::filesystem::path EndpointFile(const std::filesystem::path& dir, HWND window, const char* extension);

std::string EncodeRecord(const EndpointRecord& record);
std::optional<EndpointRecord> DecodeRecord(const std::string& bytes);

// Atomically (re)writes the record of window.
bool WriteRecord(const std::filesystem::path& dir, HWND window, const EndpointRecord& record);
std::optional<EndpointRecord> ReadRecord(const std::filesystem::path& dir, HWND window);
// Whether the owner of window still lives; the files of a dead owner are removed.
bool IsOwnerAlive(const std::filesystem::path& dir, HWND window);
// Every endpoint that has a record, live or not, in no particular order.
std::vector<HWND> ListRecordedEndpoints(const std::filesystem::path& dir);
void RemoveEndpointFiles(const std::filesystem::path& dir, HWND window);

}  // namespace platform::bus
