#pragma once
// Reading one request frame: header, limit test, body, attachment. Every path is bounded by the limits, so
// hostile lengths cost at most what the limits allow, and a truncated frame ends in ConnectionClosedError.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Screen/ByteReader.h"
#include "Screen/TeamAttachment.h"
#include "Screen/TeamFrame.h"

namespace screen {

// Gives the path of a new file for a large attachment (a new name in the temporary folder each call).
using TeamTempFilePath = std::function<std::filesystem::path()>;

struct TeamRequest {
    TeamRequestHeader header;
    // Ok: the body and attachment were read. Otherwise nothing after the header was read.
    TeamHeaderCheck check = TeamHeaderCheck::Ok;
    std::string body;
    std::unique_ptr<TeamAttachment> attachment;  // null when dataLen is 0 or less
};

TeamRequest ReadTeamRequest(ByteReader& reader, const TeamTempFilePath& new_temp_file_path);

}  // namespace screen
