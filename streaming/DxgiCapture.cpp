#include "streaming/DxgiCapture.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>

#include "platform/capture/ScreenCapture.h"
#include "platform/displays/Displays.h"

namespace streaming {

std::unique_ptr<TDxgiCapture> DxgiCapture;
bool DesktopAttached = false;
std::mutex CaptureLock;

namespace {

// Zeroed in every delivered picture, as the duplication path has always delivered it.
constexpr std::size_t kZeroedBytes = 10000;

std::atomic<int> FailingConstructions{0};

}  // namespace

void FailNextDxgiCaptures(int count) {
    FailingConstructions = count;
}

TDxgiCapture::TDxgiCapture() {
    if (FailingConstructions.load() > 0) {
        --FailingConstructions;
        throw std::runtime_error("capture made to fail");
    }
    try {
        Source = std::make_unique<platform::capture::ScreenSource>();
    } catch (const platform::capture::CaptureError& error) {
        throw std::runtime_error(error.what());
    }
    // One connection per call: the monitors are read on this thread, whatever thread builds the object.
    for (const platform::displays::Monitor& monitor : platform::displays::MakeX11Backend()->Monitors()) {
        TDxgiOutput output;
        output.Left = monitor.bounds.left;
        output.Top = monitor.bounds.top;
        output.Width = monitor.bounds.right - monitor.bounds.left;
        output.Height = monitor.bounds.bottom - monitor.bounds.top;
        output.Watch = Source->Watch({output.Left, output.Top, output.Width, output.Height});
        if (output.Left == 0 && output.Top == 0) {
            DefaultDeviceName = monitor.name;
        }
        Outputs.insert_or_assign(monitor.name, output);
    }
}

TDxgiCapture::~TDxgiCapture() = default;

bool TDxgiCapture::CaptureFrame(const std::string& deviceName, std::uint8_t* buffer, int& width,
                                int& height) {
    const std::uint8_t* pixels = nullptr;
    int picture_width = 0;
    int picture_height = 0;
    if (!CaptureFrameView(deviceName, pixels, picture_width, picture_height)) {
        return false;
    }
    std::memcpy(buffer, pixels,
                static_cast<std::size_t>(picture_width) * static_cast<std::size_t>(picture_height) * 4);
    width = picture_width;
    height = picture_height;
    return true;
}

bool TDxgiCapture::CaptureFrameView(const std::string& deviceName, const std::uint8_t*& pixels, int& width,
                                    int& height) {
    const std::string& name = deviceName.empty() ? DefaultDeviceName : deviceName;
    DesktopAttached = true;
    const auto found = Outputs.find(name);
    if (found == Outputs.end() || !Source) {
        throw std::runtime_error("DeviceName NOT found");
    }
    const TDxgiOutput& output = found->second;
    if (output.Width <= 0 || output.Height <= 0) {
        return false;
    }
    // A display whose picture does not fit the callers' buffer is refused (a wide one that fits is
    // delivered).
    const std::size_t bytes =
        static_cast<std::size_t>(output.Width) * static_cast<std::size_t>(output.Height) * 4;
    std::uint8_t* view = nullptr;
    if (bytes > kDxgiBufferBytes ||
        Source->GrabView(output.Watch, view) != platform::capture::FrameResult::NewFrame) {
        return false;
    }
    std::memset(view, 0, std::min(kZeroedBytes, bytes));
    pixels = view;
    width = output.Width;
    height = output.Height;
    return true;
}

void TDxgiCapture::Free() {
    Outputs.clear();
    Source.reset();
}

}  // namespace streaming
