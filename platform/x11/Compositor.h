#pragma once
// Whether a compositing manager draws the screen (it owns the _NET_WM_CM_S<n> selection): only then do
// translucent windows show what lies behind them instead of black.

namespace platform::x11 {

// False without an X connection.
bool CompositingManagerRuns();

}  // namespace platform::x11
