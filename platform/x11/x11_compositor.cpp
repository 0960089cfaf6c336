#include <string>

#include "platform/x11/Compositor.h"
#include "platform/x11/x11_connection.h"

namespace platform::x11 {

bool CompositingManagerRuns() {
    xcb::Connection* connection = xcb::ThreadConnection();
    if (!connection)
        return false;
    // The default screen's selection; the suite's sessions have one screen.
    const xcb_atom_t selection = connection->Atom("_NET_WM_CM_S0");
    const xcb::Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection->c(), xcb_get_selection_owner(connection->c(), selection), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

}  // namespace platform::x11
