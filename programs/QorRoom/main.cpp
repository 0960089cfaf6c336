// QorRoom, the classroom client: the classroom web application with the class tool bar, the hosts'
// commands and the live control of Skylo.
#include "room/BrowserEngine.h"
#include "room/MainBrowserForm.h"
#include "room/RoomMain.h"

int main(int argc, char** argv) {
    room::PrepareBrowserEngine();
    return room::RoomMain(argc, argv, [] { return std::make_unique<room::TMainBrowserForm>(nullptr); });
}
