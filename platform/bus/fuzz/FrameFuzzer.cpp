// libFuzzer target of what the bus reads from other processes: frames and endpoint records.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/bus/Bus.h"
#include "platform/bus/EndpointRecord.h"
#include "platform/bus/Frame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> buffer(data, size);
    // Read frames one after another as a connection would, until the bytes run out or one is refused.
    for (;;) {
        platform::bus::Frame frame;
        const platform::bus::DecodeResult result =
            platform::bus::DecodeFrame(buffer, platform::bus::kMaxCopyDataBytes, frame);
        if (result.status != platform::bus::DecodeStatus::Complete) {
            break;
        }
        buffer = buffer.subspan(result.consumed_bytes);
    }
    platform::bus::DecodeRecord(std::string(reinterpret_cast<const char*>(data), size));
    platform::bus::DecodeUtf16ToUtf8(std::span<const std::uint8_t>(data, size));
    return 0;
}
