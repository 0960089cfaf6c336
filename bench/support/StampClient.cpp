#include "StampClient.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <vector>

namespace bench {

std::int64_t StampNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

StampClient::StampClient(int width, int height) : width_(width), height_(height), thread_([this] { Run(); }) {}

StampClient::~StampClient() {
    stop_ = true;
    thread_.join();
}

void StampClient::Run() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t values[] = {0x404040, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, static_cast<std::uint16_t>(width_),
                      static_cast<std::uint16_t>(height_), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, window);
    xcb_gcontext_t gcs[3];
    const std::uint32_t colours[3] = {0x000000, 0xFFFFFF, 0x404040};
    for (int i = 0; i < 3; ++i) {
        gcs[i] = xcb_generate_id(c);
        xcb_create_gc(c, gcs[i], window, XCB_GC_FOREGROUND, &colours[i]);
    }
    for (int n = 0; !stop_.load(); ++n) {
        const auto value = static_cast<std::uint64_t>(StampNowMs());
        std::vector<xcb_rectangle_t> ones;
        std::vector<xcb_rectangle_t> zeros;
        for (int bit = 0; bit < kStampBits; ++bit) {
            const xcb_rectangle_t block{static_cast<std::int16_t>(bit * kStampBlock), 0, kStampBlock, kStampBlock};
            ((value >> (kStampBits - 1 - bit)) & 1 ? ones : zeros).push_back(block);
        }
        xcb_poly_fill_rectangle(c, window, gcs[1], static_cast<std::uint32_t>(ones.size()), ones.data());
        xcb_poly_fill_rectangle(c, window, gcs[0], static_cast<std::uint32_t>(zeros.size()), zeros.data());
        const auto bar_x = static_cast<std::int16_t>((n * 4) % (width_ - 64));
        const xcb_rectangle_t field{0, 64, static_cast<std::uint16_t>(width_), 64};
        const xcb_rectangle_t bar{bar_x, 64, 64, 64};
        xcb_poly_fill_rectangle(c, window, gcs[2], 1, &field);
        xcb_poly_fill_rectangle(c, window, gcs[1], 1, &bar);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    xcb_disconnect(c);
}

}  // namespace bench
