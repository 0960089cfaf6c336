#pragma once
// QorRoom's lesson state, written by the room form's endpoint and read by the tool bar and the classroom
// page window. Main thread only.

namespace room {

extern int AppStatus;         // the page's last application status
extern bool InClass;          // a lesson runs
extern bool ExitFlag;         // an exit request was carried out; never cleared
extern bool SlideShowFound;   // cleared when a lesson starts

}  // namespace room
