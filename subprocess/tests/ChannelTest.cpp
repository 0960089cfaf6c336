// QorSubProcess's channel: frames, and real child programs started with one end of a socket pair.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/process/Process.h"
#include "subprocess/ChannelFrames.h"
#include "subprocess/tests/TextDigest.h"

namespace subprocess {
namespace {

using Reply = std::optional<std::optional<QString>>;

TEST(SubProcessChannelFrames, RoundTripsAndRefusals) {
    QByteArray buffer = EncodeRequest({"setLiveInfo", QStringLiteral("直播")}) + EncodeReply(std::nullopt) +
                        EncodeReply(QStringLiteral("x"));
    bool malformed = true;
    const auto request = DecodeRequest(TakeFrame(buffer, malformed).value());
    EXPECT_FALSE(malformed);
    EXPECT_EQ(request->name, "setLiveInfo");
    EXPECT_EQ(request->value, "直播");
    EXPECT_EQ(DecodeReply(TakeFrame(buffer, malformed).value()), Reply(std::optional<QString>()));
    EXPECT_EQ(DecodeReply(TakeFrame(buffer, malformed).value()), Reply(QStringLiteral("x")));
    EXPECT_TRUE(buffer.isEmpty());

    QByteArray partial = EncodeRequest({"a", "b"}).chopped(1);
    EXPECT_FALSE(TakeFrame(partial, malformed));
    EXPECT_FALSE(malformed);
    QByteArray huge("\xff\xff\xff\x7f", 4);
    EXPECT_FALSE(TakeFrame(huge, malformed));
    EXPECT_TRUE(malformed);
    EXPECT_FALSE(DecodeRequest(QByteArray("\x05" "ab", 3)));       // name longer than the body
    EXPECT_FALSE(DecodeRequest(QByteArray("\x01" "a" "b", 3)));    // odd UTF-16 bytes
    EXPECT_FALSE(DecodeReply(QByteArray("\x02", 1)));
    EXPECT_FALSE(DecodeReply(QByteArray("\x00" "x", 2)));
}

class SubProcessChannel : public ::testing::Test {
  protected:
    void Start(const std::string& program, const std::vector<std::string>& arguments = {}) {
        ASSERT_TRUE(folder_.isValid());
        qputenv("SUBPROCESS_RECORD", folder_.filePath("record").toLocal8Bit());
        const auto pair = platform::process::MakeSocketPair();
        ASSERT_TRUE(pair);
        child_ = platform::process::StartWithChannel(program, {}, arguments, pair->second);
        platform::process::CloseDescriptor(pair->second);
        ASSERT_TRUE(child_);
        ASSERT_TRUE(socket_.setSocketDescriptor(pair->first));
    }
    void TearDown() override {
        socket_.abort();
        if (child_) {
            EXPECT_TRUE(child_->Wait(5000).has_value()) << "the child outlived its channel";
        }
    }
    void Send(const QString& name, const QString& value = {}) {
        socket_.write(EncodeRequest({name, value}));
        socket_.flush();
    }
    Reply Receive() {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            buffer_ += socket_.readAll();
            bool malformed = false;
            if (const auto body = TakeFrame(buffer_, malformed))
                return DecodeReply(*body);
            if (malformed || timer.elapsed() > 10000 || socket_.state() != QLocalSocket::ConnectedState)
                return std::nullopt;
            socket_.waitForReadyRead(100);
        }
    }
    Reply Call(const QString& name, const QString& value = {}) {
        Send(name, value);
        return Receive();
    }
    QStringList Record() {
        QFile file(folder_.filePath("record"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir folder_;
    std::optional<platform::process::ProcessHandle> child_;
    QLocalSocket socket_;
    QByteArray buffer_;
};

const Reply kUndefined = Reply(std::optional<QString>());

TEST_F(SubProcessChannel, EveryNativeNameReachesItsOperationWithItsArgument) {
    Start(RECORDING_CHILD);
    const QString long_text = test::LongChinese();
    struct Row {
        const char* name;
        QString value;
        Reply reply;
        QString recorded;
    };
    const Row rows[] = {
        {"getScreenshot", "1", QStringLiteral("shot"), "GetScreenshot false"},
        {"getScreenshot", "0", QStringLiteral("shot"), "GetScreenshot true"},
        {"getScreenshot", "2", QStringLiteral("shot"), "GetScreenshot true"},
        {"getScreenshot", "-1", QStringLiteral("shot"), "GetScreenshot true"},
        {"silentScreenshot", {}, QStringLiteral(""), "SilentScreenshot "},
        {"onAppStatus", "1", kUndefined, "OnAppStatus 1"},
        {"onMenuSelect", "4", kUndefined, "OnMenuSelect 4"},
        {"closeWindow", {}, kUndefined, "CloseWindow "},
        {"getLiveInfo", {}, QStringLiteral("{}"), "GetLiveInfo "},
        {"setLiveInfo", {}, kUndefined, "SetLiveInfo "},
        {"setLiveInfo", long_text, kUndefined, "SetLiveInfo " + test::TextDigest(long_text)},
        {"addBarrage", "好", kUndefined, "AddBarrage 好"},
        {"clearBarrage", {}, kUndefined, "ClearBarrage "},
        {"askRemind", "0", kUndefined, "AskRemind 0"},
        {"onProjectionStatus", "1", QStringLiteral("10.0.0.1"), "SetProjectionStatus 1"},
        {"setStudentInfo", "[]", kUndefined, "SetStudentInfo []"},
        {"onInternalLiveStatus", "2", QStringLiteral("10.0.0.2"), "SetInternalLiveStatus 2"},
        {"onCountdown", "5", kUndefined, "OnCountdown 5"},
        {"selectDir", {}, QStringLiteral("/dir"), "SelectDir "},
        {"pptPageChange", "2", kUndefined, "TurnPptPage 2"},
        {"silentScreenshot", {}, QStringLiteral("img"), "SilentScreenshot "},
        {"setScreenInfo", "{}", kUndefined, "SetScreenInfo {}"},
        {"showSignCode", "12", kUndefined, "ShowSignCode 12"},
        {"setLang", "zh", kUndefined, "SetLang zh"},
        {"jsTest", "1", kUndefined, {}},
        {"JsTest", "1", kUndefined, {}},
        {"noSuchName", "1", kUndefined, {}},
    };
    QStringList expected;
    for (const Row& row : rows) {
        EXPECT_EQ(Call(row.name, row.value), row.reply) << row.name;
        if (!row.recorded.isEmpty())
            expected << row.recorded;
    }
    EXPECT_EQ(Record(), expected);
}

TEST_F(SubProcessChannel, ARequestWrittenDuringACallIsAnsweredAfterIt) {
    Start(RECORDING_CHILD);
    QElapsedTimer timer;
    timer.start();
    Send("onCountdown", "300");
    Send("getLiveInfo");
    EXPECT_EQ(Receive(), kUndefined);
    EXPECT_EQ(Receive(), Reply(QStringLiteral("{}")));
    EXPECT_GE(timer.elapsed(), 290);
    EXPECT_EQ(Record(), (QStringList{"OnCountdown 300", "GetLiveInfo "}));
}

TEST_F(SubProcessChannel, AMalformedFrameEndsTheChild) {
    Start(RECORDING_CHILD);
    socket_.write(QByteArray("\x02\x00\x00\x00\x05" "a", 6));
    socket_.flush();
    EXPECT_EQ(Receive(), std::nullopt);
    EXPECT_TRUE(child_->Wait(5000).has_value());
}

TEST_F(SubProcessChannel, QorSubProcessSaysOkAndEachNameItServes) {
    const QString out = QDir::temp().filePath(QStringLiteral("qorsub-%1.out").arg(QCoreApplication::applicationPid()));
    // The shell keeps the channel as descriptor 3 for the program it becomes.
    Start("/bin/sh", {"-c", "exec \"$0\" > \"$1\"", QORSUBPROCESS_BINARY, out.toStdString()});
    const Reply info = Call("getLiveInfo");
    ASSERT_TRUE(info && *info);
    EXPECT_TRUE((*info)->startsWith(QStringLiteral("{\"micphones\":["))) << (*info)->toStdString();
    EXPECT_EQ(Call("onCountdown", "3"), kUndefined);
    socket_.abort();
    ASSERT_TRUE(child_->Wait(5000).has_value());
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    file.remove();
    // The display list's lines come first; then the ready line and each name served.
    const qsizetype ok = written.indexOf("OK \r\n");
    EXPECT_GE(ok, 0) << written.toStdString();
    EXPECT_GT(written.indexOf("getLiveInfo\r\n"), ok) << written.toStdString();
    EXPECT_GT(written.indexOf("onCountdown\r\n"), written.indexOf("getLiveInfo\r\n"));
}

}  // namespace
}  // namespace subprocess
