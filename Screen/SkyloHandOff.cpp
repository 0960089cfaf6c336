#include "Screen/SkyloHandOff.h"

#include "Common/Global.h"
#include "platform/bus/QtBus.h"
#include "platform/log/Log.h"

namespace screen {

namespace bus = platform::bus;

bus::HWND FindSkyloForm() {
    return bus::FindWindow(kSkyloFormClass, kSkyloFormCaption);
}

bus::HWND FindSkyloFormAnyCaption() {
    return bus::FindWindow(kSkyloFormClass, "");
}

std::optional<bus::LRESULT> SendSkyloText(bus::HWND skylo, bus::WPARAM command, const QString& text,
                                          int timeout_ms) {
    if (text.size() > kSkyloTextMaxCodeUnits) {
        // The text itself is not logged: it may be a projection code.
        platform::log::Writef(platform::log::Level::Warning,
                              "text for Skylo command %u not sent: %lld code units, at most %lld",
                              static_cast<unsigned>(command), static_cast<long long>(text.size()),
                              static_cast<long long>(kSkyloTextMaxCodeUnits));
        return std::nullopt;
    }
    return bus::SendCopyData(skylo, command, bus::IPC_COPYDATA_TAG, bus::EncodeQString(text), timeout_ms);
}

std::optional<bus::LRESULT> SendSkyloCommand(bus::HWND skylo, bus::WPARAM command, int timeout_ms) {
    return bus::SendMessageTimeout(skylo, static_cast<bus::UINT>(common::WM_SKYLO_CMD), command, 0,
                                   timeout_ms);
}

}  // namespace screen
