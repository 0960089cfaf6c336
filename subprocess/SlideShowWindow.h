#pragma once
// The search for a running PowerPoint or WPS slide show that the page's page turns go to.

#include "platform/x11/Windows.h"

namespace subprocess {

// Whether this top-level window is a slide show the page may turn: shown (a minimised one counts), with a
// task-bar entry, on the current desktop, titled, and of the PowerPoint or WPS slide-show class and title.
bool EnumSlideShowWindow(platform::x11::WindowId window);

// The first such window, topmost first; 0 when none.
platform::x11::WindowId FindSlideShowWindow();

}  // namespace subprocess
