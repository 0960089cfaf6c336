#include "room/BrowserHitTest.h"

namespace room {

int BrowserHitTest(int x, int y, int scale, int left, int top, int width, int height) {
    const int percent = scale < 1 ? 100 : scale;
    x = x * 100 / percent;
    y = y * 100 / percent;
    const bool left_band = x <= left + 5;
    const bool top_band = y <= top + 5;
    const bool right_band = x >= left + width - 5;
    const bool bottom_band = y >= top + height - 5;
    if (left_band && top_band)
        return HTTOPLEFT;
    if (left_band && bottom_band)
        return HTBOTTOMLEFT;
    if (right_band && top_band)
        return HTTOPRIGHT;
    if (x >= left + width - 10 && y >= top + height - 10)
        return HTBOTTOMRIGHT;
    if (top_band)
        return HTTOP;
    if (left_band)
        return HTLEFT;
    if (right_band)
        return HTRIGHT;
    if (bottom_band)
        return HTBOTTOM;
    return HTNOWHERE_BAND;
}

}  // namespace room
