#pragma once
// Recordings are never overwritten: a restarted cycle or a new start within the same minute would
// otherwise truncate the lesson recorded so far under the same name.

#include <string>

namespace streaming {

// Creates the recording file exclusively under path, or, when that name is taken, under the first free
// name with "_1", "_2", ... before the extension. Returns the name created ("" when none could be).
std::string ReserveRecordingName(const std::string& path);

}  // namespace streaming
