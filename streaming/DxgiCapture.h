#pragma once
// Skylo's one desktop-duplication object: pictures of the named displays (RandR monitors) of the X screen,
// delivered only when the display changed since its last picture. Shared by the desktop pusher and the live
// screen worker, always under CaptureLock.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace platform::capture {
class ScreenSource;
}

namespace streaming {

// The callers' image buffer: the largest display a capture delivers.
inline constexpr int kDxgiBufferWidth = 3840;
inline constexpr int kDxgiBufferHeight = 2160;
inline constexpr std::size_t kDxgiBufferBytes = std::size_t{kDxgiBufferWidth} * kDxgiBufferHeight * 4;

struct TDxgiOutput {
    int Width = 0;
    int Height = 0;
    int Left = 0;  // the display's place on the desktop
    int Top = 0;
    int Watch = -1;  // its change tracking in the screen source
};

class TDxgiCapture {
  public:
    // Reads the displays and starts tracking each of them. Throws std::runtime_error with an English text
    // when the X display, MIT-SHM or DAMAGE is missing.
    TDxgiCapture();
    ~TDxgiCapture();
    TDxgiCapture(const TDxgiCapture&) = delete;
    TDxgiCapture& operator=(const TDxgiCapture&) = delete;

    // deviceName "" means DefaultDeviceName. True after a new picture was written as packed BGRA rows (its
    // first 10,000 bytes zero) and width/height were set; false leaves buffer, width and height untouched.
    // buffer holds kDxgiBufferBytes; a display whose picture needs more is refused. Throws "DeviceName NOT
    // found".
    bool CaptureFrame(const std::string& deviceName, std::uint8_t* buffer, int& width, int& height);
    // The same without the copy: pixels points at the new picture inside the capture, valid only until the
    // next capture, so the caller uses it before it lets go of CaptureLock.
    bool CaptureFrameView(const std::string& deviceName, const std::uint8_t*& pixels, int& width,
                          int& height);

    // Releases the outputs and the X connection; the caller then drops the object.
    void Free();

    std::string DefaultDeviceName;  // the display at (0, 0); "" when none starts there
    std::map<std::string, TDxgiOutput> Outputs;

  private:
    std::unique_ptr<platform::capture::ScreenSource> Source;
};

// Empty until a user creates it; replaced after repeated capture failures. Only under CaptureLock.
extern std::unique_ptr<TDxgiCapture> DxgiCapture;
// Set by the first CaptureFrame (X needs no input-desktop step). Only under CaptureLock.
extern bool DesktopAttached;
extern std::mutex CaptureLock;

// Test seam: the next count constructions throw as a capture without display does.
void FailNextDxgiCaptures(int count);

}  // namespace streaming
