#pragma once
// The suite's program files under the names the programs use ("Skylo.exe", ...), mapped to the Linux file
// names next to the running program. Every existence test and launch of a companion goes through here.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::process {

// "Skylo.exe" -> "Skylo" (ASCII case ignored); nullopt for a name outside the table.
std::optional<std::string> LinuxFileName(std::string_view program_file_name);
// Folder of the running program.
std::filesystem::path ProgramDir();
// Full path of a program of the table in folder (ProgramDir() by default); empty for a name outside it.
std::filesystem::path ProgramPath(std::string_view program_file_name);
std::filesystem::path ProgramPathIn(const std::filesystem::path& folder, std::string_view program_file_name);
// Whether that program file exists as an executable regular file.
bool ProgramExistsIn(const std::filesystem::path& folder, std::string_view program_file_name);

}  // namespace platform::process
