// Finding endpoints and sending to them.
#include <unistd.h>

#include "platform/bus/Bus.h"
#include "platform/bus/EndpointRecord.h"
#include "platform/bus/ThreadLoop.h"
#include "platform/log/Log.h"

namespace platform::bus {
namespace {

std::optional<std::filesystem::path> Dir() {
    try {
        return BusDir();
    } catch (const BusError& error) {
        platform::log::Error(error.what());
        return std::nullopt;
    }
}

bool IsWellFormed(HWND window) {
    return HandlePid(window) > 0 && HandleEndpointId(window) != 0;
}

std::optional<EndpointRecord> LiveRecord(HWND window) {
    const auto dir = Dir();
    if (!dir || !IsWellFormed(window)) {
        return std::nullopt;
    }
    auto record = ReadRecord(*dir, window);
    if (!record || !IsOwnerAlive(*dir, window)) {
        return std::nullopt;
    }
    return record;
}

}  // namespace

HWND FindWindow(std::string_view class_name, std::string_view caption) {
    const auto dir = Dir();
    if (!dir) {
        return kNoWindow;
    }
    for (const HWND window : ListRecordedEndpoints(*dir)) {
        const auto record = ReadRecord(*dir, window);
        if (!record || (!class_name.empty() && record->class_name != class_name) ||
            (!caption.empty() && record->caption != caption)) {
            continue;
        }
        if (IsOwnerAlive(*dir, window)) {
            return window;
        }
    }
    return kNoWindow;
}

std::vector<HWND> EnumWindows() {
    std::vector<HWND> live;
    const auto dir = Dir();
    if (!dir) {
        return live;
    }
    for (const HWND window : ListRecordedEndpoints(*dir)) {
        if (IsOwnerAlive(*dir, window)) {
            live.push_back(window);
        }
    }
    return live;
}

bool IsWindow(HWND window) {
    return LiveRecord(window).has_value();
}

bool IsWindowVisible(HWND window) {
    const auto record = LiveRecord(window);
    return record && record->is_visible;
}

std::optional<std::string> GetClassName(HWND window) {
    auto record = LiveRecord(window);
    return record ? std::optional(std::move(record->class_name)) : std::nullopt;
}

std::optional<std::string> GetWindowText(HWND window) {
    auto record = LiveRecord(window);
    return record ? std::optional(std::move(record->caption)) : std::nullopt;
}

std::optional<LRESULT> SendMessageTimeout(HWND window, UINT msg, WPARAM w_param, LPARAM l_param,
                                          int timeout_ms) {
    if (!IsWellFormed(window)) {
        return std::nullopt;
    }
    Frame request;
    request.kind = FrameKind::Send;
    request.message = msg;
    request.w_param = w_param;
    request.l_param = l_param;
    return ThreadLoop::Current().Call(window, std::move(request), timeout_ms < 0 ? 0 : timeout_ms);
}

LRESULT SendMessage(HWND window, UINT msg, WPARAM w_param, LPARAM l_param) {
    if (!IsWellFormed(window)) {
        return 0;
    }
    Frame request;
    request.kind = FrameKind::Send;
    request.message = msg;
    request.w_param = w_param;
    request.l_param = l_param;
    return ThreadLoop::Current().Call(window, std::move(request), -1).value_or(0);
}

bool PostMessage(HWND window, UINT msg, WPARAM w_param, LPARAM l_param) {
    if (!IsWellFormed(window)) {
        return false;
    }
    Frame request;
    request.kind = FrameKind::Post;
    request.message = msg;
    request.w_param = w_param;
    request.l_param = l_param;
    return ThreadLoop::Current().Post(window, std::move(request));
}

std::optional<LRESULT> SendCopyData(HWND window, WPARAM w_param, ULONG_PTR dw_data,
                                    std::span<const std::uint8_t> bytes, int timeout_ms) {
    if (!IsWellFormed(window)) {
        return std::nullopt;
    }
    if (bytes.size() > kMaxCopyDataBytes) {
        platform::log::Writef(platform::log::Level::Warning, "copy data of %zu bytes refused (limit %zu)",
                              bytes.size(), kMaxCopyDataBytes);
        return std::nullopt;
    }
    Frame request;
    request.kind = FrameKind::CopyData;
    request.w_param = w_param;
    request.dw_data = dw_data;
    request.payload.assign(bytes.begin(), bytes.end());
    return ThreadLoop::Current().Call(window, std::move(request), timeout_ms < 0 ? 0 : timeout_ms);
}

int Broadcast(UINT msg, WPARAM w_param, LPARAM l_param) {
    int reached = 0;
    for (const HWND window : EnumWindows()) {
        if (PostMessage(window, msg, w_param, l_param)) {
            ++reached;
        }
    }
    return reached;
}

}  // namespace platform::bus
