#include "platform/x11/Keys.h"

#include <X11/keysym.h>

namespace platform::x11 {

std::uint32_t KeysymOfVirtualKey(std::uint8_t virtual_key) {
    if (virtual_key >= '0' && virtual_key <= '9') {
        return XK_0 + (virtual_key - '0');
    }
    if (virtual_key >= 'A' && virtual_key <= 'Z') {
        return XK_a + (virtual_key - 'A');
    }
    if (virtual_key >= VK_F1 && virtual_key < VK_F1 + 24) {
        return XK_F1 + (virtual_key - VK_F1);
    }
    switch (virtual_key) {
        case VK_BACK:
            return XK_BackSpace;
        case VK_TAB:
            return XK_Tab;
        case VK_RETURN:
            return XK_Return;
        case VK_SHIFT:
            return XK_Shift_L;
        case VK_CONTROL:
            return XK_Control_L;
        case VK_MENU:
            return XK_Alt_L;
        case VK_ESCAPE:
            return XK_Escape;
        case VK_SPACE:
            return XK_space;
        case VK_PRIOR:
            return XK_Prior;
        case VK_NEXT:
            return XK_Next;
        case VK_END:
            return XK_End;
        case VK_HOME:
            return XK_Home;
        case VK_LEFT:
            return XK_Left;
        case VK_UP:
            return XK_Up;
        case VK_RIGHT:
            return XK_Right;
        case VK_DOWN:
            return XK_Down;
        case VK_DELETE:
            return XK_Delete;
        default:
            return 0;
    }
}

}  // namespace platform::x11
