#include "platform/capture/tests/TestWindows.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <vector>
#include <stdexcept>

namespace platform::capture::testing {

struct SolidWindow::Impl {
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = XCB_NONE;
    xcb_gcontext_t gc = XCB_NONE;
    Area area;
    std::uint8_t depth = 24;

    // A round trip: once it returns, the server has handled (and drawn) everything sent before.
    void Sync() const {
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
};

SolidWindow::SolidWindow(const Area& area, std::uint32_t rgb) : impl_(std::make_unique<Impl>()) {
    int screen_number = 0;
    impl_->connection = xcb_connect(nullptr, &screen_number);
    if (xcb_connection_has_error(impl_->connection)) {
        xcb_disconnect(impl_->connection);
        throw std::runtime_error("test window: no X display");
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(impl_->connection));
    for (int i = 0; i < screen_number; ++i) {
        xcb_screen_next(&screens);
    }
    impl_->window = xcb_generate_id(impl_->connection);
    const std::uint32_t values[] = {rgb, 1};
    xcb_create_window(impl_->connection, XCB_COPY_FROM_PARENT, impl_->window, screens.data->root,
                      static_cast<std::int16_t>(area.x), static_cast<std::int16_t>(area.y),
                      static_cast<std::uint16_t>(area.width), static_cast<std::uint16_t>(area.height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screens.data->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    impl_->area = area;
    impl_->depth = screens.data->root_depth;
    impl_->gc = xcb_generate_id(impl_->connection);
    xcb_create_gc(impl_->connection, impl_->gc, impl_->window, 0, nullptr);
    xcb_map_window(impl_->connection, impl_->window);
    const std::uint32_t stack_above[] = {XCB_STACK_MODE_ABOVE};
    xcb_configure_window(impl_->connection, impl_->window, XCB_CONFIG_WINDOW_STACK_MODE, stack_above);
    impl_->Sync();
}

SolidWindow::~SolidWindow() {
    xcb_destroy_window(impl_->connection, impl_->window);
    impl_->Sync();
    xcb_disconnect(impl_->connection);
}

void SolidWindow::SetColour(std::uint32_t rgb) {
    xcb_change_window_attributes(impl_->connection, impl_->window, XCB_CW_BACK_PIXEL, &rgb);
    xcb_clear_area(impl_->connection, 0, impl_->window, 0, 0, 0, 0);
    impl_->Sync();
}

void SolidWindow::PaintNoise(std::uint32_t seed) {
    // In bands of rows, each well below the server's request size.
    constexpr int kBandRows = 32;
    const int width = impl_->area.width;
    std::vector<std::uint32_t> band(static_cast<std::size_t>(width) * kBandRows);
    std::uint32_t state = seed * 2654435761u + 1;
    for (int top = 0; top < impl_->area.height; top += kBandRows) {
        const int rows = std::min(kBandRows, impl_->area.height - top);
        for (std::uint32_t& pixel : band) {
            state = state * 1664525u + 1013904223u;
            const std::uint32_t grey = state >> 24;
            pixel = grey << 16 | grey << 8 | grey;
        }
        xcb_put_image(impl_->connection, XCB_IMAGE_FORMAT_Z_PIXMAP, impl_->window, impl_->gc,
                      static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(rows), 0,
                      static_cast<std::int16_t>(top), 0, impl_->depth,
                      static_cast<std::uint32_t>(static_cast<std::size_t>(width) * rows * 4),
                      reinterpret_cast<const std::uint8_t*>(band.data()));
    }
    impl_->Sync();
}

void MovePointer(int x, int y) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (!xcb_connection_has_error(connection)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_warp_pointer(connection, XCB_NONE, root, 0, 0, 0, 0, static_cast<std::int16_t>(x),
                         static_cast<std::int16_t>(y));
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    xcb_disconnect(connection);
}

std::uint32_t RgbAt(const std::uint8_t* bgra, int width, int x, int y) {
    const std::uint8_t* pixel =
        bgra + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4;
    return static_cast<std::uint32_t>(pixel[2]) << 16 | static_cast<std::uint32_t>(pixel[1]) << 8 | pixel[0];
}

}  // namespace platform::capture::testing
