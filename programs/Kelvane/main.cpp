// Kelvane, the dual-screen teaching program: two teaching screens show the windows that stay on the console
// display.
#include "Kv/WinMain.h"

int main(int argc, char** argv) {
    return kv::WinMain(argc, argv);
}
