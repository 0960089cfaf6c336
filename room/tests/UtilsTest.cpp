#include "room/Utils.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

namespace room {
namespace {

TEST(RoomUtils, FileVersionOfOurProgramsAndOfOtherFiles) {
    QString version = QStringLiteral("stale");
    EXPECT_TRUE(GetFileVersionText(QStringLiteral(VERSION_PROBE_FILE), version));
    EXPECT_EQ(version, QStringLiteral("3.2.0.15"));

    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.txt"));
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a program");
    file.close();
    for (const QString& path : {plain, dir.filePath(QStringLiteral("missing"))}) {
        version = QStringLiteral("stale");
        EXPECT_FALSE(GetFileVersionText(path, version)) << path.toStdString();
        EXPECT_TRUE(version.isEmpty());
    }

    try {
        GetFileVersionText(QStringLiteral(MALFORMED_VERSION_PROBE_FILE), version);
        FAIL() << "no error";
    } catch (const common::Exception& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("GetFileVer Failure !"));
    }
    // Kelvane's reader gives no version for the same file.
    EXPECT_FALSE(common::GetFileVersionText(QStringLiteral(MALFORMED_VERSION_PROBE_FILE), version));
}

TEST(RoomUtils, TimeOfDayAgreesWithNowMsAndIntText) {
    std::int64_t seconds = 0;
    std::int64_t microseconds = -1;
    const std::int64_t before = NowMs();
    GetTimeOfDay(&seconds, &microseconds);
    const std::int64_t after = NowMs();
    const std::int64_t reading = seconds * 1000 + microseconds / 1000;
    EXPECT_GE(reading, before);
    EXPECT_LE(reading, after);
    EXPECT_GE(microseconds, 0);
    EXPECT_LT(microseconds, 1000000);
    GetTimeOfDay(nullptr, nullptr);
    EXPECT_EQ(IntText(-42), QStringLiteral("-42"));
    EXPECT_EQ(IntText(0), QStringLiteral("0"));
}

TEST(RoomUtils, TempDirIsMadeAndEndsWithASlash) {
    const QByteArray previous = qgetenv("TMPDIR");
    {
        QTemporaryDir temp;
        qputenv("TMPDIR", temp.path().toUtf8());
        const QString folder = MakeTempDir(QStringLiteral("Download"));
        EXPECT_EQ(folder, temp.path() + QStringLiteral("/Download/"));
        EXPECT_TRUE(QDir(folder).exists());
    }
    // Later cases in this process use the temporary folder again.
    if (previous.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", previous);
}

TEST(RoomUtils, ClearDirEmptiesTheFolderButNeverFollowsALinkOrEntersADotFolder) {
    QTemporaryDir temp;
    const QDir root(temp.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("clear/sub/deeper")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("clear/.hidden")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("outside/kept")));
    const auto write = [&](const QString& name) {
        QFile file(root.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    };
    write(QStringLiteral("clear/readonly.txt"));
    write(QStringLiteral("clear/.dotfile"));
    write(QStringLiteral("clear/sub/a.txt"));
    write(QStringLiteral("clear/sub/deeper/b.txt"));
    write(QStringLiteral("clear/.hidden/c.txt"));
    write(QStringLiteral("outside/target.txt"));
    QFile::setPermissions(root.filePath(QStringLiteral("clear/readonly.txt")), QFileDevice::ReadOwner);
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("outside/target.txt")),
                            root.filePath(QStringLiteral("clear/link.txt"))));
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("outside/kept")), root.filePath(QStringLiteral("clear/dirlink"))));

    ClearDir(root.filePath(QStringLiteral("clear")));

    const QStringList left = QDir(root.filePath(QStringLiteral("clear")))
                                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    EXPECT_EQ(left, QStringList{QStringLiteral(".hidden")});
    EXPECT_TRUE(QFile::exists(root.filePath(QStringLiteral("clear/.hidden/c.txt"))));
    EXPECT_TRUE(QFile::exists(root.filePath(QStringLiteral("outside/target.txt"))));
    EXPECT_TRUE(QDir(root.filePath(QStringLiteral("outside/kept"))).exists());
    ClearDir(root.filePath(QStringLiteral("missing")));
}

TEST(RoomUtils, DebugOutputWritesTheTextAndSurvivesAClosedOutput) {
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(pipe_ends[1], STDOUT_FILENO);
        ::close(pipe_ends[0]);
        ::close(pipe_ends[1]);
        DebugOutput("Monitor Device: %s LeftTop:%d,%d \n", "TEACH1", 0, -5);
        DebugOutput(QStringLiteral("中文\n"));
        // The reader is gone now: the next writes fail quietly.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        DebugOutput(QStringLiteral("after\n"));
        ::close(STDOUT_FILENO);
        DebugOutput("closed %d\n", 1);
        ::_exit(7);
    }
    ::close(pipe_ends[1]);
    std::string read_back;
    char buffer[256];
    const auto want = std::string("Monitor Device: TEACH1 LeftTop:0,-5 \n中文\n");
    while (read_back.size() < want.size()) {
        const ssize_t got = ::read(pipe_ends[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        read_back.append(buffer, static_cast<size_t>(got));
    }
    ::close(pipe_ends[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(read_back, want);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 7);
}

}  // namespace
}  // namespace room
