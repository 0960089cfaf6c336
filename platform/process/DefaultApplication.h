#pragma once
// Opening a document with the desktop's default application for its type (ShellExecuteExW with no verb):
// the handler comes from the desktop's MIME associations (GIO), and its command line is split into
// arguments without a shell, so no file name can change what runs.

#include <filesystem>
#include <optional>

#include "platform/process/Process.h"

namespace platform::process {

// Starts the default application of file's type with the file, in working_dir; the started process (ours to
// reap) or nullopt (logged) when there is no handler or it could not be started.
std::optional<ProcessHandle> OpenWithDefaultApplication(const std::filesystem::path& file,
                                                        const std::filesystem::path& working_dir);

}  // namespace platform::process
