// libFuzzer target for the team frame reader (seeds in corpus/): any byte stream read as a sequence of
// requests must end in a clean error or a well-formed request, and never leave a spool file behind.

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "Screen/Team.pb.h"
#include "Screen/TeamFrameReader.h"

namespace {

class FuzzReader : public screen::ByteReader {
  public:
    FuzzReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    void ReadExact(std::span<std::byte> out) override {
        if (size_ - position_ < out.size()) {
            position_ = size_;
            throw screen::ConnectionClosedError("end of input");
        }
        std::memcpy(out.data(), data_ + position_, out.size());
        position_ += out.size();
    }
    bool AtEnd() const { return position_ == size_; }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

const std::filesystem::path& SpoolFolder() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("team-frame-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzReader reader(data, size);
    std::uint64_t spooled = 0;
    const screen::TeamTempFilePath spool = [&] { return SpoolFolder() / ("a" + std::to_string(spooled++)); };
    try {
        while (!reader.AtEnd()) {
            screen::TeamRequest request = screen::ReadTeamRequest(reader, spool);
            if (request.check != screen::TeamHeaderCheck::Ok) {
                if (request.header.msgLen <= screen::kTeamMaxMsgLen && request.header.msgLen >= 0 &&
                    request.header.dataLen <= screen::kTeamMaxDataLen) {
                    __builtin_trap();
                }
                continue;
            }
            if (request.body.size() != static_cast<std::size_t>(request.header.msgLen)) {
                __builtin_trap();
            }
            // What the dispatcher does with a body: parse it as a request type, whatever the bytes are.
            qor3::TeamLoginReq login;
            login.ParsePartialFromArray(request.body.data(), static_cast<int>(request.body.size()));
        }
    } catch (const screen::ConnectionClosedError&) {
    }
    if (!std::filesystem::is_empty(SpoolFolder())) {
        __builtin_trap();
    }
    return 0;
}
