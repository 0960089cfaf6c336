#include "platform/x11/QtWindowShape.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace platform::x11 {

namespace {

// Qt's own connection, so the shape follows Qt's requests for the same window in order.
xcb_connection_t* QtConnection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) {
        return nullptr;  // the offscreen platform may offer the interface without a connection behind it
    }
    return x11->connection();
}

bool HasShapeExtension(xcb_connection_t* c) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_shape_id);
    return extension != nullptr && extension->present != 0;
}

// Whether the server carried the request out.
bool Done(xcb_connection_t* c, xcb_void_cookie_t cookie) {
    xcb_generic_error_t* error = xcb_request_check(c, cookie);
    const bool done = error == nullptr;
    std::free(error);
    return done;
}

xcb_window_t NativeWindow(QWidget& window) {
    return static_cast<xcb_window_t>(window.window()->winId());
}

std::vector<xcb_rectangle_t> DeviceRectangles(const QRegion& region, qreal ratio) {
    std::vector<xcb_rectangle_t> rectangles;
    for (const QRect& r : region) {
        // Grow to whole device pixels so that a fractional scale never leaves a seam inside the region.
        const int left = static_cast<int>(std::floor(r.left() * ratio));
        const int top = static_cast<int>(std::floor(r.top() * ratio));
        const int right = static_cast<int>(std::ceil((r.left() + r.width()) * ratio));
        const int bottom = static_cast<int>(std::ceil((r.top() + r.height()) * ratio));
        rectangles.push_back({static_cast<int16_t>(left), static_cast<int16_t>(top),
                              static_cast<uint16_t>(right - left), static_cast<uint16_t>(bottom - top)});
    }
    return rectangles;
}

bool SetShape(QWidget& window, xcb_shape_kind_t kind, const QRegion& region) {
    xcb_connection_t* c = QtConnection();
    if (c == nullptr || !HasShapeExtension(c)) {
        return false;
    }
    const std::vector<xcb_rectangle_t> rectangles = DeviceRectangles(region, window.devicePixelRatioF());
    return Done(c, xcb_shape_rectangles_checked(c, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED,
                                                NativeWindow(window), 0, 0,
                                                static_cast<uint32_t>(rectangles.size()), rectangles.data()));
}

}  // namespace

bool SetInputShape(QWidget& window, const QRegion& region) {
    return SetShape(window, XCB_SHAPE_SK_INPUT, region);
}

bool SetVisibleShape(QWidget& window, const QRegion& region) {
    return SetShape(window, XCB_SHAPE_SK_BOUNDING, region);
}

bool ClearVisibleShape(QWidget& window) {
    xcb_connection_t* c = QtConnection();
    if (c == nullptr || !HasShapeExtension(c)) {
        return false;
    }
    return Done(c, xcb_shape_mask_checked(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, NativeWindow(window), 0,
                                          0, XCB_NONE));
}

}  // namespace platform::x11
