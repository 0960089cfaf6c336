// A window's contents (the Composite extension's pixmap of its top-level window when the window is
// redirected, else GetImage of the window itself) and its _NET_WM_ICON picture, else its WM_HINTS icon.
#include <xcb/composite.h>

#include <bit>

#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_window_system.h"

namespace platform::x11 {

namespace {

using xcb::Connection;
using xcb::Reply;

// The largest icon we take apart; bigger claims are treated as damage.
constexpr std::uint32_t MAX_ICON_SIDE = 1024;
constexpr std::uint32_t MAX_ICON_BYTES = 4 * (2 + MAX_ICON_SIDE * MAX_ICON_SIDE) * 4;

struct PixelLayout {
    int bits_per_pixel = 0;
    int scanline_pad = 0;
    bool lsb_first = true;
    std::uint32_t red_mask = 0;
    std::uint32_t green_mask = 0;
    std::uint32_t blue_mask = 0;
    bool has_alpha = false;  // a 32-bit visual: the bits outside the colour masks are alpha
};

std::optional<PixelLayout> LayoutOf(const Connection& x, std::uint8_t depth, xcb_visualid_t visual) {
    PixelLayout layout;
    const xcb_setup_t* setup = xcb_get_setup(x.c());
    layout.lsb_first = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f)) {
        if (f.data->depth == depth) {
            layout.bits_per_pixel = f.data->bits_per_pixel;
            layout.scanline_pad = f.data->scanline_pad;
        }
    }
    for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(&x.screen()); d.rem > 0;
         xcb_depth_next(&d)) {
        for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem > 0;
             xcb_visualtype_next(&v)) {
            if (v.data->visual_id == visual) {
                layout.red_mask = v.data->red_mask;
                layout.green_mask = v.data->green_mask;
                layout.blue_mask = v.data->blue_mask;
            }
        }
    }
    layout.has_alpha = depth == 32;
    const bool usable =
        (layout.bits_per_pixel == 16 || layout.bits_per_pixel == 24 || layout.bits_per_pixel == 32) &&
        layout.scanline_pad > 0 && layout.red_mask != 0 && layout.green_mask != 0 && layout.blue_mask != 0;
    return usable ? std::optional<PixelLayout>(layout) : std::nullopt;
}

// One colour channel scaled to 8 bits.
std::uint32_t Channel(std::uint32_t pixel, std::uint32_t mask) {
    const int shift = std::countr_zero(mask);
    const int width = std::popcount(mask);
    const std::uint32_t value = (pixel & mask) >> shift;
    return width >= 8 ? value >> (width - 8) : (value * 255) / ((1u << width) - 1);
}

Image Convert(const std::uint8_t* data, std::size_t size, int width, int height, const PixelLayout& layout) {
    const int bytes_per_pixel = layout.bits_per_pixel / 8;
    const std::size_t stride =
        static_cast<std::size_t>((width * layout.bits_per_pixel + layout.scanline_pad - 1) /
                                 layout.scanline_pad) *
        static_cast<std::size_t>(layout.scanline_pad / 8);
    if (stride * static_cast<std::size_t>(height) > size) {
        return {};
    }
    const std::uint32_t colour_bits = layout.red_mask | layout.green_mask | layout.blue_mask;
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* line = data + stride * static_cast<std::size_t>(row);
        for (int column = 0; column < width; ++column) {
            const std::uint8_t* p = line + column * bytes_per_pixel;
            std::uint32_t pixel = 0;
            for (int i = 0; i < bytes_per_pixel; ++i) {
                const int byte = layout.lsb_first ? i : bytes_per_pixel - 1 - i;
                pixel |= static_cast<std::uint32_t>(p[byte]) << (8 * i);
            }
            std::uint32_t r = Channel(pixel, layout.red_mask);
            std::uint32_t g = Channel(pixel, layout.green_mask);
            std::uint32_t b = Channel(pixel, layout.blue_mask);
            std::uint32_t a = 0xFF;
            if (layout.has_alpha) {
                // Premultiplied on the server; ours are straight.
                a = Channel(pixel, ~colour_bits);
                if (a != 0 && a != 0xFF) {
                    r = std::min<std::uint32_t>(255, r * 255 / a);
                    g = std::min<std::uint32_t>(255, g * 255 / a);
                    b = std::min<std::uint32_t>(255, b * 255 / a);
                }
            }
            image.pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(column)] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    return image;
}

Image GetImage(Connection& x, xcb_drawable_t drawable, int left, int top, int width, int height,
               const PixelLayout& layout) {
    Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        x.c(),
        xcb_get_image(x.c(), XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, static_cast<std::int16_t>(left),
                      static_cast<std::int16_t>(top), static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height), ~0u),
        nullptr));
    if (!reply) {
        return {};
    }
    return Convert(xcb_get_image_data(reply.get()),
                   static_cast<std::size_t>(xcb_get_image_data_length(reply.get())), width, height, layout);
}

// The root's child that holds window (the window manager's frame, or the window itself).
xcb_window_t TopLevelOf(Connection& x, xcb_window_t window) {
    xcb_window_t current = window;
    for (;;) {
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(x.c(), xcb_query_tree(x.c(), current), nullptr));
        if (!tree || tree->parent == XCB_WINDOW_NONE || tree->parent == tree->root) {
            return tree ? current : xcb_window_t{XCB_WINDOW_NONE};
        }
        current = tree->parent;
    }
}

// From the off-screen pixmap that Composite keeps while a compositing manager redirects the top level: right
// even when other windows cover it. Empty when the window is not redirected.
Image CaptureRedirected(Connection& x, xcb_window_t window, int width, int height) {
    if (!x.HasExtension(&xcb_composite_id)) {
        return {};
    }
    const xcb_window_t top = TopLevelOf(x, window);
    if (top == XCB_WINDOW_NONE) {
        return {};
    }
    Reply<xcb_get_geometry_reply_t> top_geometry(
        xcb_get_geometry_reply(x.c(), xcb_get_geometry(x.c(), top), nullptr));
    Reply<xcb_get_window_attributes_reply_t> top_attributes(
        xcb_get_window_attributes_reply(x.c(), xcb_get_window_attributes(x.c(), top), nullptr));
    Reply<xcb_translate_coordinates_reply_t> offset(
        xcb_translate_coordinates_reply(x.c(), xcb_translate_coordinates(x.c(), window, top, 0, 0), nullptr));
    if (!top_geometry || !top_attributes || !offset) {
        return {};
    }
    const std::optional<PixelLayout> layout = LayoutOf(x, top_geometry->depth, top_attributes->visual);
    if (!layout) {
        return {};
    }
    const xcb_pixmap_t pixmap = xcb_generate_id(x.c());
    if (!x.Accepted(xcb_composite_name_window_pixmap_checked(x.c(), top, pixmap))) {
        return {};
    }
    // The pixmap includes the top level's border.
    const int border = top_geometry->border_width;
    Image image = GetImage(x, pixmap, offset->dst_x + border, offset->dst_y + border, width, height, *layout);
    xcb_free_pixmap(x.c(), pixmap);
    xcb_flush(x.c());
    return image;
}

// The bits of a depth-1 pixmap, row after row, as set or not.
std::vector<bool> ReadBitmap(Connection& x, xcb_pixmap_t bitmap, int width, int height) {
    Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        x.c(),
        xcb_get_image(x.c(), XCB_IMAGE_FORMAT_Z_PIXMAP, bitmap, 0, 0, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height), ~0u),
        nullptr));
    if (!reply || reply->depth != 1) {
        return {};
    }
    const xcb_setup_t* setup = xcb_get_setup(x.c());
    int pad = 32;
    for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f)) {
        if (f.data->depth == 1) {
            pad = f.data->scanline_pad;
        }
    }
    const std::size_t stride = static_cast<std::size_t>((width + pad - 1) / pad * (pad / 8));
    const std::uint8_t* data = xcb_get_image_data(reply.get());
    if (stride * static_cast<std::size_t>(height) > static_cast<std::size_t>(xcb_get_image_data_length(reply.get()))) {
        return {};
    }
    const bool lsb = setup->bitmap_format_bit_order == XCB_IMAGE_ORDER_LSB_FIRST;
    std::vector<bool> bits(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const std::uint8_t byte = data[stride * static_cast<std::size_t>(row) + static_cast<std::size_t>(column / 8)];
            const int bit = lsb ? column % 8 : 7 - column % 8;
            bits[static_cast<std::size_t>(row * width + column)] = ((byte >> bit) & 1) != 0;
        }
    }
    return bits;
}

// The old ICCCM icon: WM_HINTS' icon pixmap (of the screen's depth, or a bitmap drawn black on white) and
// its mask.
Image HintsIcon(Connection& x, xcb_window_t window) {
    constexpr std::uint32_t ICON_PIXMAP_HINT = 1u << 2;
    constexpr std::uint32_t ICON_MASK_HINT = 1u << 5;
    const std::unique_ptr<Connection::Property> property =
        x.TakeProperty(x.RequestProperty(window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 9 * 4));
    const std::vector<std::uint32_t> hints = property ? property->Cardinals() : std::vector<std::uint32_t>{};
    if (hints.size() < 8 || (hints[0] & ICON_PIXMAP_HINT) == 0 || hints[3] == XCB_PIXMAP_NONE) {
        return {};
    }
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(x.c(), xcb_get_geometry(x.c(), hints[3]), nullptr));
    if (!geometry || geometry->width == 0 || geometry->height == 0 || geometry->width > MAX_ICON_SIDE ||
        geometry->height > MAX_ICON_SIDE) {
        return {};
    }
    const int width = geometry->width;
    const int height = geometry->height;
    Image image;
    if (geometry->depth == 1) {
        const std::vector<bool> bits = ReadBitmap(x, hints[3], width, height);
        if (bits.empty()) {
            return {};
        }
        image.width = width;
        image.height = height;
        for (bool set : bits) {
            image.pixels.push_back(set ? 0xFF000000u : 0xFFFFFFFFu);
        }
    } else if (geometry->depth == x.screen().root_depth) {
        const std::optional<PixelLayout> layout = LayoutOf(x, geometry->depth, x.screen().root_visual);
        if (!layout) {
            return {};
        }
        image = GetImage(x, hints[3], 0, 0, width, height, *layout);
    }
    if (!image.empty() && (hints[0] & ICON_MASK_HINT) != 0 && hints[7] != XCB_PIXMAP_NONE) {
        const std::vector<bool> mask = ReadBitmap(x, hints[7], width, height);
        for (std::size_t i = 0; i < mask.size() && i < image.pixels.size(); ++i) {
            if (!mask[i]) {
                image.pixels[i] &= 0x00FFFFFFu;
            }
        }
    }
    return image;
}

}  // namespace

Image X11WindowSystem::Capture(WindowId window) {
    Connection* x = xcb::ThreadConnection();
    if (x == nullptr) {
        return {};
    }
    x->DropPendingEvents();
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(x->c(), xcb_get_geometry(x->c(), window), nullptr));
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(x->c(), xcb_get_window_attributes(x->c(), window), nullptr));
    if (!geometry || !attributes || geometry->width == 0 || geometry->height == 0) {
        return {};
    }
    if (Image redirected = CaptureRedirected(*x, window, geometry->width, geometry->height);
        !redirected.empty()) {
        return redirected;
    }
    const std::optional<PixelLayout> layout = LayoutOf(*x, geometry->depth, attributes->visual);
    if (!layout) {
        return {};
    }
    // Unredirected: the window must be shown and inside the screen, and covered parts read as what covers
    // them.
    return GetImage(*x, window, 0, 0, geometry->width, geometry->height, *layout);
}

Image X11WindowSystem::Icon(WindowId window) {
    Connection* x = xcb::ThreadConnection();
    if (x == nullptr) {
        return {};
    }
    const std::unique_ptr<Connection::Property> property = x->TakeProperty(
        x->RequestProperty(window, x->Atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL, MAX_ICON_BYTES));
    const std::vector<std::uint32_t> values = property ? property->Cardinals() : std::vector<std::uint32_t>{};
    // Pictures one after another, each its width, its height and width x height ARGB values.
    std::size_t best_at = 0;
    std::uint64_t best_area = 0;
    for (std::size_t at = 0; at + 2 <= values.size();) {
        const std::uint32_t width = values[at];
        const std::uint32_t height = values[at + 1];
        const std::uint64_t area = static_cast<std::uint64_t>(width) * height;
        if (width == 0 || height == 0 || width > MAX_ICON_SIDE || height > MAX_ICON_SIDE ||
            area > values.size() - at - 2) {
            break;
        }
        if (area > best_area) {
            best_area = area;
            best_at = at;
        }
        at += 2 + area;
    }
    if (best_area == 0) {
        return HintsIcon(*x, window);
    }
    Image image;
    image.width = static_cast<int>(values[best_at]);
    image.height = static_cast<int>(values[best_at + 1]);
    image.pixels.assign(values.begin() + static_cast<std::ptrdiff_t>(best_at + 2),
                        values.begin() + static_cast<std::ptrdiff_t>(best_at + 2 + best_area));
    return image;
}

}  // namespace platform::x11
