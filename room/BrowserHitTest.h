#pragma once
// Which resize band of a browser window a screen point lies in: 5 logical units along each edge, 10 at the
// lower right corner.

namespace room {

// The window system's answers, numbered as WM_NCHITTEST's.
enum HitResult : int {
    HTNOWHERE_BAND = 0,
    HTLEFT = 10,
    HTRIGHT = 11,
    HTTOP = 12,
    HTTOPLEFT = 13,
    HTTOPRIGHT = 14,
    HTBOTTOM = 15,
    HTBOTTOMLEFT = 16,
    HTBOTTOMRIGHT = 17,
};

// x, y: screen point in physical pixels (may be negative); scale: the primary display's percent (below 1
// counts as 100); left..height: the window in logical units. HTNOWHERE_BAND when no band holds.
int BrowserHitTest(int x, int y, int scale, int left, int top, int width, int height);

}  // namespace room
