#pragma once
// Solid-colour windows over parts of the test session's screen, so capture tests know what the screen shows.
// Each window has its own X connection; every call returns after the server has drawn the change.

#include <cstdint>
#include <memory>

#include "platform/capture/ScreenCapture.h"

namespace platform::capture::testing {

class SolidWindow {
  public:
    // rgb is 0xRRGGBB. The window is override-redirect, so no window manager moves or decorates it.
    SolidWindow(const Area& area, std::uint32_t rgb);
    ~SolidWindow();
    SolidWindow(const SolidWindow&) = delete;
    SolidWindow& operator=(const SolidWindow&) = delete;

    void SetColour(std::uint32_t rgb);
    // Fills the window with grey noise of this seed, so every picture of it differs and codes big.
    void PaintNoise(std::uint32_t seed);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Moves the mouse pointer to (x, y) on the screen; returns after the server has done it.
void MovePointer(int x, int y);

// Blue, green, red, alpha bytes of one packed BGRA pixel as 0xRRGGBB (alpha ignored).
std::uint32_t RgbAt(const std::uint8_t* bgra, int width, int x, int y);

}  // namespace platform::capture::testing
