#pragma once
// QorRoom's entry: runs only beside a host program (Orvel or Kelvane), once per user, and ends with its
// room form. Returns 0 on every path.

namespace room {

int RoomMain(int argc, char** argv);

// The ids of the two registered messages; nothing in QorRoom handles them.
extern unsigned WM_VENTA_QOR;
extern unsigned WM_VENTA_QOR_ROOM;

}  // namespace room
