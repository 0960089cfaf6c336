#pragma once

#include <string>

namespace streamfront {

// Folder of the running program file, ending in "/", with every "/./" collapsed to "/".
std::string GetExeDir();
// The same rule over a given program path.
std::string ExeDirOf(const std::string& program_path);

}  // namespace streamfront
