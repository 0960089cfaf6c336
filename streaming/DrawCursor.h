#pragma once
// The mouse pointer drawn into the desktop pusher's captured pictures: the pointer's picture is rendered
// into a fixed store once per pointer shape and blended into every picture at the pointer's place.

#include <array>
#include <cstdint>
#include <optional>

#include "platform/capture/ScreenCapture.h"

namespace streaming {

struct TCursorCache {
    int PositionX = 0;  // screen coordinates
    int PositionY = 0;
    int HotSpotX = 0;
    int HotSpotY = 0;
    std::optional<std::uint32_t> Handle;  // the shape whose image is cached
    bool HasImage = false;
    std::array<std::uint8_t, 65536> Image{};  // BGRA rows bottom-up, ImageStride bytes each
    int ImageWidth = 32;
    int ImageHeight = 64;
    int ImageStride = 128;
};

// What the system says of the pointer; nullopt when it could not be asked.
struct TCursorQuery {
    bool Showing = true;  // X shows the pointer whenever there is one
    platform::capture::CursorImage Cursor;
};

// Copies the pointer's premultiplied picture into the store, rows bottom-up; a picture larger than the store
// is cut at the bottom. A picture without pixels leaves the store unset.
void RenderCursorImage(TCursorCache& cache, const platform::capture::CursorImage& cursor);

// Draws the pointer into the BGRA image (width x height) of the display whose top-left corner is at
// (display_left, display_top) on the screen; the cached pointer when the query failed.
void DrawCursor(TCursorCache& cache, const std::optional<TCursorQuery>& query, std::uint8_t* image, int width,
                int height, int display_left, int display_top);

}  // namespace streaming
