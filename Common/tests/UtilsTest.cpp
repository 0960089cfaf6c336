#include "Common/Utils.h"

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <thread>
#include <vector>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Common/Exception.h"

namespace {

using namespace common;

TEST(AppPath, FolderOfTheProgramWithDotSegmentsCollapsed) {
    const std::pair<QString, QString> cases[] = {
        {"/A/./B/app", "/A/B/"}, {"/A/././B/app", "/A/B/"},     {"/A/B/app", "/A/B/"},
        {"/app", "/"},           {"/A/./B/./C/app", "/A/B/C/"},
    };
    for (const auto& [program, folder] : cases) {
        EXPECT_EQ(AppPathOf(program), folder) << program.toStdString();
    }
}

TEST(AppPath, IsTheTestProgramsFolderUnlessOverridden) {
    const QString folder = GetAppPath();
    EXPECT_TRUE(folder.endsWith('/'));
    EXPECT_TRUE(QFile::exists(folder + "common_tests"));
    SetAppPathOverride("/some/where");
    EXPECT_EQ(GetAppPath(), "/some/where/");
    SetAppPathOverride(QString());
    EXPECT_EQ(GetAppPath(), folder);
}

// MakeTempDir works under TMPDIR, which each case points at a folder of its own.
class TempDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        const char* old = std::getenv("TMPDIR");
        had_tmpdir_ = old != nullptr;
        old_tmpdir_ = had_tmpdir_ ? old : "";
        setenv("TMPDIR", QFile::encodeName(root_.path()).constData(), 1);
    }
    void TearDown() override {
        if (had_tmpdir_) {
            setenv("TMPDIR", old_tmpdir_.c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
    }
    QTemporaryDir root_;
    bool had_tmpdir_ = false;
    std::string old_tmpdir_;
};

TEST_F(TempDirTest, CreatesTheFolderOnceAndReturnsTheSameText) {
    const QString folder = MakeTempDir("Board");
    EXPECT_EQ(folder, root_.path() + "/Board");
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(MakeTempDir("Board"), folder);
}

TEST_F(TempDirTest, FolderThatCannotBeCreatedRaisesTheErrorText) {
    QFile blocker(root_.path() + "/Board");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        MakeTempDir("Board");
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("构建临时文件目录失败"));
    }
}

TEST(Guid, ThirtySixUpperCaseHexCharactersWithHyphens) {
    const QRegularExpression shape("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
    const QString first = NewGuidString();
    EXPECT_EQ(first.size(), 36);
    EXPECT_TRUE(shape.match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(NewGuidString(), first);
}

TEST(Clock, ArithmeticOfCounterAndAnchor) {
    struct Case {
        std::int64_t counter;
        std::int64_t frequency;
        std::int64_t anchor;
        std::int64_t expected;
    } cases[] = {
        {0, 1000, 1700000000, 1700000000000},
        {1500, 1000, 1700000000, 1700000001500},
        {10'000'000'999, 10'000'000, 100, 1'100'000},  // 1000.0000999 s: the sub-millisecond rest is dropped
        {3, 1, 5, 8000},
        // Past 2038 the seconds must not wrap.
        {static_cast<std::int64_t>(3'000'000'000) * 1'000'000'000, 1'000'000'000, 0, 3'000'000'000'000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NowMsFromCounter(c.counter, c.frequency, c.anchor), c.expected);
    }
}

TEST(Clock, FollowsTheWallClockOnceAnchoredAndNeverGoesBack) {
    const auto wall_ms = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    const std::int64_t first = NowMs();
    // Anchored with one-second resolution.
    EXPECT_NEAR(static_cast<double>(first), static_cast<double>(wall_ms()), 2000.0);
    std::int64_t previous = first;
    for (int i = 0; i < 1000; ++i) {
        const std::int64_t now = NowMs();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

TEST(Clock, ConcurrentCallsAgree) {
    std::vector<std::int64_t> results(8);
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (std::int64_t& result : results) {
        threads.emplace_back([&go, &result] {
            while (!go) {
            }
            result = NowMs();
        });
    }
    go = true;
    for (std::thread& thread : threads) {
        thread.join();
    }
    const std::int64_t after = NowMs();
    for (std::int64_t result : results) {
        EXPECT_LE(result, after);
        EXPECT_GT(result, after - 5000);
    }
}

TEST(FileSize, SizeOrMinusOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(FileSizeOf(dir.filePath("missing")), -1);
    QFile empty(dir.filePath("empty"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    EXPECT_EQ(FileSizeOf(empty.fileName()), 0);
    QFile some(dir.filePath("some"));
    ASSERT_TRUE(some.open(QIODevice::WriteOnly));
    some.write(QByteArray(1234, 'x'));
    some.close();
    EXPECT_EQ(FileSizeOf(some.fileName()), 1234);
    EXPECT_EQ(FileSizeOf(dir.filePath("中文.txt")), -1);
}

TEST(EmptyOrZero, Table) {
    const std::pair<QString, bool> cases[] = {
        {"", true},   {"   ", true},    {"0", true},   {" 0 ", false}, {"00", false},
        {"1", false}, {"\t\r\n", true}, {"0 ", false}, {"a", false},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(IsEmptyOrZero(text), expected) << '"' << text.toStdString() << '"';
    }
}

TEST(ResourceBitmap, LoadsNamedPictureAndRefusesUnknownName) {
    QImage bitmap;
    LoadResourceBitmap(bitmap, "NAV_OPEN_NORMAL");
    EXPECT_EQ(bitmap.size(), QSize(124, 124));
    EXPECT_THROW(LoadResourceBitmap(bitmap, "NO_SUCH_PICTURE"), EResNotFound);
    EXPECT_THROW(LoadResourceBitmap(bitmap, ""), EResNotFound);
    EXPECT_EQ(bitmap.size(), QSize(124, 124));  // a failed load leaves the picture as it was
}

TEST(Fit, SizeTable) {
    struct Case {
        TSize size;
        TSize box;
        TSize expected;
    } cases[] = {
        {{1920, 1080}, {178, 100}, {177, 100}},
        {{1000, 1000}, {178, 100}, {100, 100}},
        {{100, 50}, {400, 400}, {400, 200}},
        {{200, 100}, {400, 200}, {400, 200}},  // a tie takes the first branch: full box height
        // Zero sides leave the size as it was.
        {{0, 100}, {178, 100}, {0, 100}},
        {{0, 0}, {178, 100}, {0, 0}},
        {{1920, 1080}, {0, 100}, {1920, 1080}},
        {{1920, 1080}, {178, 0}, {1920, 1080}},
    };
    for (const Case& c : cases) {
        TSize size = c.size;
        FitSize(size, c.box);
        EXPECT_EQ(size, c.expected) << c.size.cx << "x" << c.size.cy << " into " << c.box.cx << "x"
                                    << c.box.cy << " gave " << size.cx << "x" << size.cy;
    }
}

TEST(Fit, RectTable) {
    struct Case {
        TRect rect;
        TRect box;
        TRect expected;
    } cases[] = {
        {{0, 0, 1600, 900}, {0, 0, 1000, 1000}, {0, 219, 1000, 781}},
        {{0, 0, 800, 400}, {100, 0, 1700, 1600}, {100, 400, 1700, 1200}},
        {{0, 0, 400, 800}, {0, 0, 1600, 1600}, {400, 0, 1200, 1600}},
        {{5, 5, 5, 100}, {0, 0, 1600, 1600}, {5, 5, 5, 100}},
        {{0, 0, 400, 800}, {10, 10, 10, 1600}, {0, 0, 400, 800}},
    };
    for (const Case& c : cases) {
        TRect rect = c.rect;
        FitRect(rect, c.box);
        EXPECT_EQ(rect, c.expected) << rect.Left << "," << rect.Top << "," << rect.Right << ","
                                    << rect.Bottom;
    }
}

TEST(Fit, InvertedBoxSaturatesInsteadOfOverflowing) {
    TSize size{2'000'000'000, 1};
    FitSize(size, TSize{-1, 2'000'000'000});
    EXPECT_EQ(size, (TSize{std::numeric_limits<int>::max(), 2'000'000'000}));
}

TEST(OsVersion, IsTen) {
    EXPECT_FLOAT_EQ(GetOsVersion(), 10.0f);
    EXPECT_GE(GetOsVersion(), 8.1);
}

}  // namespace
