#pragma once
// The raw data that follows a request's body, handed to the command's handler as a stream positioned at its
// start. Small attachments stay in memory; large ones are spooled to a temporary file, which is deleted when
// the attachment is released after the dispatch, so no peer can fill the disk.

#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>

namespace screen {

class TeamAttachment {
  public:
    static std::unique_ptr<TeamAttachment> InMemory(std::string bytes);
    // Takes over a complete file; it is removed when the attachment is destroyed.
    static std::unique_ptr<TeamAttachment> InTemporaryFile(std::filesystem::path path);

    ~TeamAttachment();
    TeamAttachment(const TeamAttachment&) = delete;
    TeamAttachment& operator=(const TeamAttachment&) = delete;

    std::istream& Stream() { return *stream_; }
    bool IsInFile() const { return !file_path_.empty(); }
    const std::filesystem::path& FilePath() const { return file_path_; }

  private:
    TeamAttachment() = default;

    std::filesystem::path file_path_;
    std::unique_ptr<std::istream> stream_;
};

}  // namespace screen
