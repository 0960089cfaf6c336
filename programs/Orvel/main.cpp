// Orvel, the host program of the single-screen setup: tray icon, floating tool bar, board and companions.
#include "shell/WinMain.h"

int main(int argc, char** argv) {
    return shell::WinMain(argc, argv);
}
