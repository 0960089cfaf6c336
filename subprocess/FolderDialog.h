#pragma once
// The folder dialog of the page's "选择目录": folders only, with a line to type a path, over the page window.

#include <QString>
#include <optional>

#include "platform/x11/Windows.h"

namespace subprocess {

// The chosen folder; nothing on cancel. The dialog is transient for owner.
std::optional<QString> ShowFolderDialog(platform::x11::WindowId owner);

}  // namespace subprocess
