// A QorSubProcess whose handler records each call with its converted argument in $SUBPROCESS_RECORD (one
// line each, "Name argument", written when the call ends) and returns canned texts. OnCountdown waits its
// argument in milliseconds, as a call that runs the event loop meanwhile.
#include <QApplication>
#include <QFile>

#include "platform/process/Process.h"
#include "subprocess/ChannelServer.h"
#include "subprocess/Delay.h"
#include "subprocess/tests/TextDigest.h"

namespace {

class TRecordingHandler : public subprocess::TAbsJsHandler {
  public:
    // With SUBPROCESS_BIG_ANSWER set, a 1 MiB answer (524,288 units) for the benchmark.
    QString SelectDir() override {
        if (qEnvironmentVariableIsSet("SUBPROCESS_BIG_ANSWER"))
            return QString(524288, QLatin1Char('x'));
        return Record("SelectDir", {}, "/dir");
    }
    QString GetScreenshot(bool FullScreen) override {
        return Record("GetScreenshot", FullScreen ? "true" : "false", "shot");
    }
    QString SilentScreenshot() override { return Record("SilentScreenshot", {}, silent_ ? "img" : ""); }
    void OnAppStatus(std::int32_t Value) override { Record("OnAppStatus", QString::number(Value)); }
    void OnMenuSelect(int Value) override { Record("OnMenuSelect", QString::number(Value)); }
    void CloseWindow() override { Record("CloseWindow", {}); }
    QString GetLiveInfo() override { return Record("GetLiveInfo", {}, "{}"); }
    void SetLiveInfo(const QString& Value) override { Record("SetLiveInfo", Value); }
    void AddBarrage(const QString& Value) override { Record("AddBarrage", Value); }
    void ClearBarrage() override { Record("ClearBarrage", {}); }
    void AskRemind(int Value) override { Record("AskRemind", QString::number(Value)); }
    QString SetProjectionStatus(int Value) override {
        return Record("SetProjectionStatus", QString::number(Value), "10.0.0.1");
    }
    void SetStudentInfo(const QString& Value) override { Record("SetStudentInfo", Value); }
    QString SetInternalLiveStatus(int Value) override {
        return Record("SetInternalLiveStatus", QString::number(Value), "10.0.0.2");
    }
    void OnCountdown(int Value) override {
        subprocess::Delay(Value);
        Record("OnCountdown", QString::number(Value));
    }
    void TurnPptPage(int Value) override {
        silent_ = !silent_;
        Record("TurnPptPage", QString::number(Value));
    }
    void SetScreenInfo(const QString& Value) override { Record("SetScreenInfo", Value); }
    void ShowSignCode(const QString& Value) override { Record("ShowSignCode", Value); }
    void SetLang(const QString& Value) override { Record("SetLang", Value); }

  private:
    QString Record(const char* name, const QString& argument, const QString& result = {}) {
        QFile file(qEnvironmentVariable("SUBPROCESS_RECORD"));
        if (file.open(QIODevice::Append)) {
            // Long texts are recorded by length and the SHA-1 of their UTF-16 units.
            const QString shown = argument.size() > 64 ? subprocess::test::TextDigest(argument) : argument;
            file.write((QString::fromLatin1(name) + QLatin1Char(' ') + shown + QLatin1Char('\n')).toUtf8());
        }
        return result;
    }
    bool silent_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Tests that end the child find it here.
    QFile pid(qEnvironmentVariable("SUBPROCESS_RECORD") + QStringLiteral(".pid"));
    if (pid.open(QIODevice::WriteOnly | QIODevice::Truncate))
        pid.write(QByteArray::number(platform::process::CurrentProcessId()));
    pid.close();
    TRecordingHandler handler;
    subprocess::TChannelServer server(platform::process::kChildChannelFd, handler);
    return app.exec();
}
