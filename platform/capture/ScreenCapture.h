#pragma once
// Pictures of the desktop: areas of the X screen's root window read through shared memory, with change
// tracking so that a caller learns whether anything was drawn there since its last picture, and the mouse
// pointer as the server shows it. One object holds one X connection; it is not for two threads at once.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::capture {

// Failures to reach the display or one of the extensions a capture needs; the text is English.
class CaptureError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

enum class FrameResult { NewFrame, NoChange, Error };

// Premultiplied ARGB pixels, one 32-bit word a pixel, rows top to bottom.
struct CursorImage {
    int x = 0;  // pointer position on the screen
    int y = 0;
    int hotspot_x = 0;
    int hotspot_y = 0;
    int width = 0;
    int height = 0;
    std::uint32_t serial = 0;  // changes whenever the shape does
    std::vector<std::uint32_t> argb;
};

class ScreenSource {
  public:
    // Connects to $DISPLAY (or display_name when given). Throws CaptureError when there is no display, no
    // MIT-SHM, no DAMAGE or a screen whose pixels are not 32 bits.
    explicit ScreenSource(const std::string& display_name = {});
    ~ScreenSource();
    ScreenSource(const ScreenSource&) = delete;
    ScreenSource& operator=(const ScreenSource&) = delete;

    int ScreenWidth() const;
    int ScreenHeight() const;

    // Starts tracking changes of one area; the first Grab of a new watch always delivers a picture.
    int Watch(const Area& area);

    // Writes the area as packed BGRA rows (width * 4 bytes each) into bgra when it changed since this
    // watch's last delivered picture. On NoChange and Error nothing is written. The buffer must hold
    // width * height * 4 bytes.
    FrameResult Grab(int watch, std::uint8_t* bgra, std::size_t bgra_bytes);
    // The same without the copy: on NewFrame pixels points at the area's packed BGRA rows where the server
    // wrote them, valid (and writable) until the next Grab or GrabView of this source.
    FrameResult GrabView(int watch, std::uint8_t*& pixels);

    // The pointer's current shape and position; width and height 0 when the server cannot tell.
    CursorImage Cursor();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::capture
