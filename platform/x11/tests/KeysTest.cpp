#include "platform/x11/Keys.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

namespace {

using namespace platform::x11;

TEST(Keys, VirtualKeysMapToTheirKeysyms) {
    const std::pair<std::uint8_t, std::uint32_t> cases[] = {
        {VK_PRIOR, XK_Prior},
        {VK_NEXT, XK_Next},
        {VK_F5, XK_F5},
        {VK_F1 + 23, XK_F24},
        {'A', XK_a},
        {'Z', XK_z},
        {'0', XK_0},
        {'9', XK_9},
        {VK_ESCAPE, XK_Escape},
        {VK_RETURN, XK_Return},
        {VK_SHIFT, XK_Shift_L},
        {VK_LEFT, XK_Left},
        {VK_SPACE, XK_space},
        {VK_CONTROL, XK_Control_L},
        {VK_MENU, XK_Alt_L},
        {VK_HOME, XK_Home},
    };
    for (const auto& [virtual_key, keysym] : cases) {
        EXPECT_EQ(KeysymOfVirtualKey(virtual_key), keysym) << "virtual key " << int(virtual_key);
    }
}

TEST(Keys, CodesWithoutAKeyGiveNothing) {
    for (std::uint8_t virtual_key :
         {std::uint8_t{0}, std::uint8_t{0x07}, std::uint8_t{'a'}, std::uint8_t{0xFF}}) {
        EXPECT_EQ(KeysymOfVirtualKey(virtual_key), 0u) << "virtual key " << int(virtual_key);
    }
}

}  // namespace
