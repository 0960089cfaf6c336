#include "streaming/DrawCursor.h"

#include <algorithm>
#include <cstring>

namespace streaming {

void RenderCursorImage(TCursorCache& cache, const platform::capture::CursorImage& cursor) {
    const std::size_t pixels = cursor.argb.size();
    if (cursor.width <= 0 || cursor.height <= 0 ||
        pixels < static_cast<std::size_t>(cursor.width) * static_cast<std::size_t>(cursor.height)) {
        cache.HasImage = false;
        return;
    }
    const int stride = cursor.width * 4;
    const int rows = std::min(cursor.height, static_cast<int>(cache.Image.size()) / stride);
    if (rows <= 0) {
        cache.HasImage = false;
        return;
    }
    // The words are B, G, R, A bytes in memory; the kept rows go in bottom-up.
    for (int row = 0; row < rows; ++row) {
        std::memcpy(cache.Image.data() + static_cast<std::size_t>(rows - 1 - row) * stride,
                    cursor.argb.data() + static_cast<std::size_t>(row) * cursor.width, stride);
    }
    cache.ImageWidth = cursor.width;
    cache.ImageHeight = rows;
    cache.ImageStride = stride;
    cache.HasImage = true;
}

void DrawCursor(TCursorCache& cache, const std::optional<TCursorQuery>& query, std::uint8_t* image, int width,
                int height, int display_left, int display_top) {
    if (query) {
        cache.PositionX = query->Cursor.x;
        cache.PositionY = query->Cursor.y;
        if (!query->Showing) {
            return;
        }
        if (cache.Handle != query->Cursor.serial) {
            cache.Handle = query->Cursor.serial;
            cache.HotSpotX = query->Cursor.hotspot_x;
            cache.HotSpotY = query->Cursor.hotspot_y;
            RenderCursorImage(cache, query->Cursor);
        }
    }
    if (!cache.HasImage) {
        return;
    }
    const int left = cache.PositionX - display_left - cache.HotSpotX;
    const int top = cache.PositionY - display_top - cache.HotSpotY;
    if (top < 0) {
        return;
    }
    const int columns = std::min(cache.ImageWidth, width - left);
    for (int i = 0; i < cache.ImageHeight && top + i < height; ++i) {
        const std::uint8_t* pointer_row =
            cache.Image.data() + static_cast<std::size_t>(cache.ImageHeight - 1 - i) * cache.ImageStride;
        std::uint8_t* image_row = image + (static_cast<std::size_t>(top + i) * width) * 4;
        for (int j = std::max(0, -left); j < columns; ++j) {
            const std::uint8_t* source = pointer_row + static_cast<std::size_t>(j) * 4;
            std::uint8_t* target = image_row + static_cast<std::size_t>(left + j) * 4;
            const double t = source[0] / 255.0;
            for (int channel = 0; channel < 3; ++channel) {
                target[channel] = static_cast<std::uint8_t>(t * source[channel] + (1 - t) * target[channel]);
            }
        }
    }
}

}  // namespace streaming
