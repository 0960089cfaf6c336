// The request reader over a byte stream: limits, attachments in memory and in spool files, truncated input.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Screen/TeamFrameReader.h"

namespace screen {
namespace {

namespace fs = std::filesystem;

class MemoryReader : public ByteReader {
  public:
    explicit MemoryReader(std::string bytes) : bytes_(std::move(bytes)) {}
    void ReadExact(std::span<std::byte> out) override {
        if (bytes_.size() - position_ < out.size()) {
            position_ = bytes_.size();
            throw ConnectionClosedError("out of bytes");
        }
        std::memcpy(out.data(), bytes_.data() + position_, out.size());
        position_ += out.size();
    }
    std::size_t Position() const { return position_; }

  private:
    std::string bytes_;
    std::size_t position_ = 0;
};

std::string Header(std::int32_t cmd, std::int32_t seq, std::int32_t msg_length, std::int32_t data_length) {
    const auto bytes = EncodeTeamRequestHeader({cmd, seq, msg_length, data_length});
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::string ReadAll(std::istream& stream) {
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

class TeamFrameReaderTest : public testing::Test {
  protected:
    void SetUp() override {
        folder_ =
            fs::path(testing::TempDir()) /
            ("team-reader-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        temp_file_path_ = [this] {
            issued_.push_back(folder_ / ("spool-" + std::to_string(issued_.size())));
            return issued_.back();
        };
    }
    void TearDown() override { fs::remove_all(folder_); }

    bool FolderEmpty() const { return fs::is_empty(folder_); }

    fs::path folder_;
    std::vector<fs::path> issued_;
    TeamTempFilePath temp_file_path_;
};

TEST_F(TeamFrameReaderTest, ReadsHeaderBodyAndSmallAttachmentInMemory) {
    MemoryReader reader(Header(701001, 3, 4, 3) + "BODYabc" + "next");
    const TeamRequest request = ReadTeamRequest(reader, temp_file_path_);
    EXPECT_EQ(request.header, (TeamRequestHeader{701001, 3, 4, 3}));
    EXPECT_EQ(request.check, TeamHeaderCheck::Ok);
    EXPECT_EQ(request.body, "BODY");
    ASSERT_NE(request.attachment, nullptr);
    EXPECT_FALSE(request.attachment->IsInFile());
    EXPECT_EQ(ReadAll(request.attachment->Stream()), "abc");
    EXPECT_EQ(reader.Position(), 16u + 7u);
}

TEST_F(TeamFrameReaderTest, NoAttachmentForZeroOrNegativeDataLength) {
    for (const std::int32_t data_length : {0, -5, std::numeric_limits<std::int32_t>::min()}) {
        MemoryReader reader(Header(100000, 1, 2, data_length) + "xyTAIL");
        const TeamRequest request = ReadTeamRequest(reader, temp_file_path_);
        EXPECT_EQ(request.body, "xy");
        EXPECT_EQ(request.attachment, nullptr) << data_length;
        EXPECT_EQ(reader.Position(), 18u) << "nothing read after the body for " << data_length;
    }
}

TEST_F(TeamFrameReaderTest, OverLimitAndNegativeBodyLengthReadNothingAfterTheHeader) {
    const std::pair<TeamRequestHeader, TeamHeaderCheck> cases[] = {
        {{701001, 1, kTeamMaxMsgLen + 1, 0}, TeamHeaderCheck::OverLimit},
        {{701001, 1, 0, kTeamMaxDataLen + 1}, TeamHeaderCheck::OverLimit},
        {{701001, 1, -1, 0}, TeamHeaderCheck::NegativeMsgLen},
    };
    for (const auto& [header, expected] : cases) {
        MemoryReader reader(Header(header.cmd, header.seq, header.msgLen, header.dataLen) +
                            std::string(64, 'x'));
        const TeamRequest request = ReadTeamRequest(reader, temp_file_path_);
        EXPECT_EQ(request.check, expected);
        EXPECT_EQ(request.header, header);
        EXPECT_TRUE(request.body.empty());
        EXPECT_EQ(request.attachment, nullptr);
        EXPECT_EQ(reader.Position(), kTeamRequestHeaderSize);
    }
}

TEST_F(TeamFrameReaderTest, LargestInMemoryAttachmentStaysInMemory) {
    const std::string data(kTeamMaxInMemoryAttachment, 'm');
    MemoryReader reader(Header(1, 1, 0, kTeamMaxInMemoryAttachment) + data);
    const TeamRequest request = ReadTeamRequest(reader, temp_file_path_);
    ASSERT_NE(request.attachment, nullptr);
    EXPECT_FALSE(request.attachment->IsInFile());
    EXPECT_TRUE(issued_.empty());
    EXPECT_EQ(ReadAll(request.attachment->Stream()), data);
}

TEST_F(TeamFrameReaderTest, LargerAttachmentIsSpooledToAFileThatGoesWithTheAttachment) {
    std::string data(kTeamMaxInMemoryAttachment + 1, 'f');
    data.front() = 'A';
    data.back() = 'Z';
    MemoryReader reader(Header(1, 1, 0, static_cast<std::int32_t>(data.size())) + data);
    TeamRequest request = ReadTeamRequest(reader, temp_file_path_);
    ASSERT_NE(request.attachment, nullptr);
    ASSERT_TRUE(request.attachment->IsInFile());
    ASSERT_EQ(issued_.size(), 1u);
    EXPECT_EQ(request.attachment->FilePath(), issued_[0]);
    EXPECT_EQ(fs::status(issued_[0]).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadAll(request.attachment->Stream()), data);
    request.attachment.reset();
    EXPECT_FALSE(fs::exists(issued_[0]));
}

TEST_F(TeamFrameReaderTest, TruncatedFramesEndInClosedErrorAndLeaveNoFile) {
    const std::string truncated[] = {
        "",
        Header(1, 2, 0, 0).substr(0, 15),
        Header(1, 2, 10, 0) + "short",
        Header(1, 2, 0, 100) + std::string(99, 'd'),
        Header(1, 2, 0, kTeamMaxInMemoryAttachment + 1) + std::string(200000, 'd'),
    };
    for (const std::string& bytes : truncated) {
        MemoryReader reader(bytes);
        EXPECT_THROW(ReadTeamRequest(reader, temp_file_path_), ConnectionClosedError) << bytes.size();
    }
    EXPECT_EQ(issued_.size(), 1u);
    EXPECT_TRUE(FolderEmpty()) << "a partial spool file was left behind";
}

TEST_F(TeamFrameReaderTest, SpoolFileThatCannotBeCreatedFailsTheRead) {
    const fs::path taken = folder_ / "taken";
    { std::ofstream(taken) << "someone else's"; }
    MemoryReader reader(Header(1, 1, 0, kTeamMaxInMemoryAttachment + 1) +
                        std::string(kTeamMaxInMemoryAttachment + 1, 'x'));
    EXPECT_THROW(ReadTeamRequest(reader, [&] { return taken; }), std::system_error);
    std::ifstream kept(taken);
    EXPECT_EQ(ReadAll(kept), "someone else's") << "an existing file must never be overwritten";
}

}  // namespace
}  // namespace screen
