// Another process's view of the desktop: exits 0 when FindWindow(class, title) finds a visible window,
// 1 when it does not, 2 on wrong use.
#include <iostream>

#include "platform/x11/Windows.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: find_window_peer class title\n";
        return 2;
    }
    return platform::x11::IsVisibleWindowOf(argv[1], argv[2]) ? 0 : 1;
}
