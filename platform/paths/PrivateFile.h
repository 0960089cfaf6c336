#pragma once
// Settings that must stay the user's own (keys): a folder under the user's configuration home, and files
// read only when ours and unreadable by group and others, written 0600 through a temporary file.

#include <optional>
#include <string>

namespace platform::paths {

// $XDG_CONFIG_HOME/selvara, else $HOME/.config/selvara; created 0700 when missing. Nothing when neither
// variable gives a folder or it cannot be made.
std::optional<std::string> UserConfigDir();
std::optional<std::string> UserConfigDirFrom(const char* xdg_config_home, const char* home);

enum class PrivateRead { Ok, Missing, Refused };
// Refused: not a regular file, owned by another user, readable or writable by group or others, or unreadable.
PrivateRead ReadPrivateFile(const std::string& path, std::string& content);
// Writes content to a 0600 temporary file beside path, then renames it over path. False on any failure.
bool WritePrivateFile(const std::string& path, const std::string& content);

}  // namespace platform::paths
