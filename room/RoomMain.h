#pragma once
// QorRoom's entry: runs only beside a host program (Orvel or Kelvane), once per user, and ends with its
// room form. Returns 0 on every path.

#include <QWidget>
#include <functional>
#include <memory>

namespace room {

// Makes the classroom page window; called right after the room form.
using PageWindowFactory = std::function<std::unique_ptr<QWidget>()>;

int RoomMain(int argc, char** argv, const PageWindowFactory& make_page_window = {});

// The ids of the two registered messages; nothing in QorRoom handles them.
extern unsigned WM_VENTA_QOR;
extern unsigned WM_VENTA_QOR_ROOM;

}  // namespace room
