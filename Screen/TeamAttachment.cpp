#include "Screen/TeamAttachment.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace screen {

std::unique_ptr<TeamAttachment> TeamAttachment::InMemory(std::string bytes) {
    std::unique_ptr<TeamAttachment> attachment(new TeamAttachment);
    attachment->stream_ = std::make_unique<std::istringstream>(std::move(bytes), std::ios::binary);
    return attachment;
}

std::unique_ptr<TeamAttachment> TeamAttachment::InTemporaryFile(std::filesystem::path path) {
    std::unique_ptr<TeamAttachment> attachment(new TeamAttachment);
    attachment->file_path_ = std::move(path);
    attachment->stream_ = std::make_unique<std::ifstream>(attachment->file_path_, std::ios::binary);
    return attachment;
}

TeamAttachment::~TeamAttachment() {
    stream_.reset();
    if (!file_path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(file_path_, ignored);
    }
}

}  // namespace screen
