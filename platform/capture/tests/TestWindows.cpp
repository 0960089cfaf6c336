#include "platform/capture/tests/TestWindows.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <stdexcept>

namespace platform::capture::testing {

struct SolidWindow::Impl {
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = XCB_NONE;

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

std::uint32_t RgbAt(const std::uint8_t* bgra, int width, int x, int y) {
    const std::uint8_t* pixel =
        bgra + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4;
    return static_cast<std::uint32_t>(pixel[2]) << 16 | static_cast<std::uint32_t>(pixel[1]) << 8 | pixel[0];
}

}  // namespace platform::capture::testing
