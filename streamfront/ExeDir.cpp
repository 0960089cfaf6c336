#include "streamfront/ExeDir.h"

#include "platform/process/ProgramFiles.h"

namespace streamfront {

std::string GetExeDir() {
    return ExeDirOf((platform::process::ProgramDir() / "").string());
}

std::string ExeDirOf(const std::string& program_path) {
    std::string folder = program_path.substr(0, program_path.rfind('/') + 1);
    // First occurrence each time, searching again from the start: "/././" collapses fully.
    for (std::size_t at = folder.find("/./"); at != std::string::npos; at = folder.find("/./"))
        folder.erase(at + 1, 2);  // "/./" -> "/"
    return folder;
}

}  // namespace streamfront
