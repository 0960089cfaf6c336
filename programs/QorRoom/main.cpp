// QorRoom, the classroom client: the classroom web application with the class tool bar, the hosts'
// commands and the live control of Skylo.
#include "room/RoomMain.h"

int main(int argc, char** argv) {
    return room::RoomMain(argc, argv);
}
