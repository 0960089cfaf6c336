#pragma once
// Where a program's files go: its own folder and the user's temporary folder.

#include <optional>
#include <string>

namespace platform::paths {

// Full file name of the running program (/proc/self/exe), empty when it cannot be read.
std::string ProgramFile();

// The user's temporary folder, no trailing "/": $TMPDIR when set (and a folder), else /tmp/selvara-<uid>,
// created 0700 and checked to be a real folder (not a link) owned by us. Nothing when neither works.
std::optional<std::string> UserTempDir();
// The same rule over a given TMPDIR value and base folder (tests).
std::optional<std::string> UserTempDirFrom(const char* tmpdir, const std::string& base);

}  // namespace platform::paths
