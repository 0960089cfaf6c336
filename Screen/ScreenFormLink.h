#pragma once
// What the group-screen server needs of the open screen-control dialog: whether it is shown, and its refresh
// of the list of group screens. The dialog's side supplies both; the server calls them only on the main
// thread, with the dialog that is open at that moment.

#include <functional>

namespace screen {

class TScreenForm;

struct ScreenFormLink {
    std::function<bool(const TScreenForm&)> is_visible;
    std::function<void(TScreenForm&)> update_view;
};

}  // namespace screen
