// A page's synchronous native call through QorRoom's "qor:" handler and a kept QorSubProcess, against a bare
// handler in QorRoom that answers the same at once: a short call and one with a 1 MiB answer, in one run.
// Goal: each at most twice the bare handler. Run it inside tools/headless-session.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <map>

#include "BenchGoals.h"
#include "room/BrowserEngine.h"
#include "room/QorSchemeHandler.h"

namespace {

constexpr int kCallsPerRound = 10;
QWebEnginePage* Page = nullptr;
std::map<std::string, double> Measured;  // ns per round

// Answers "bare:short" and "bare:big" at once, as the bridge answers them.
class BareHandler : public QWebEngineUrlSchemeHandler {
  public:
    void requestStarted(QWebEngineUrlRequestJob* job) override {
        QJsonObject answer;
        answer.insert(QStringLiteral("r"), job->requestUrl().path() == QLatin1String("big")
                                               ? QString(524288, QLatin1Char('x'))
                                               : QStringLiteral("{}"));
        auto* body = new QBuffer(job);
        body->setData(QJsonDocument(answer).toJson(QJsonDocument::Compact));
        body->open(QIODevice::ReadOnly);
        job->reply("application/json", body);
    }
};

void RunScript(const QString& script) {
    bool done = false;
    QEventLoop loop;
    Page->runJavaScript(script, [&](const QVariant&) {
        done = true;
        loop.quit();
    });
    if (!done)
        loop.exec();
}

QString Bare(const char* path) {
    return QStringLiteral("for (var i = 0; i < %1; ++i) { var x = new XMLHttpRequest(); x.open('GET', 'bare:%2', false);"
                          " x.send(); JSON.parse(x.responseText).r.length; }")
        .arg(kCallsPerRound)
        .arg(QLatin1String(path));
}

QString Bridge(const char* call) {
    return QStringLiteral("for (var i = 0; i < %1; ++i) { Qor.%2.length; }").arg(kCallsPerRound).arg(QLatin1String(call));
}

void NoteRatios() {
    for (const char* size : {"short", "big"}) {
        const double bridge = Measured[std::string("qor_") + size];
        const double bare = Measured[std::string("bare_") + size];
        if (bridge > 0 && bare > 0)
            bench::NoteGoal(std::string("qor call through QorSubProcess / bare handler, ") + size + " answer",
                            bridge / bare, 2.0, "x");
    }
}

void Measure(benchmark::State& state, const std::string& name, const QString& script) {
    RunScript(script);  // warm: the child is started on the first call
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        RunScript(script);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    Measured[name] = std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(state.iterations());
    NoteRatios();
}

void BM_BareShort(benchmark::State& state) { Measure(state, "bare_short", Bare("short")); }
void BM_QorShort(benchmark::State& state) { Measure(state, "qor_short", Bridge("getLiveInfo()")); }
void BM_BareBig(benchmark::State& state) { Measure(state, "bare_big", Bare("big")); }
void BM_QorBig(benchmark::State& state) { Measure(state, "qor_big", Bridge("selectDir()")); }

}  // namespace

BENCHMARK(BM_BareShort)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_QorShort)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_BareBig)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_QorBig)->MinTime(1.0)->UseRealTime();

int main(int argc, char** argv) {
    qputenv("SUBPROCESS_BIG_ANSWER", "1");
    qputenv("SUBPROCESS_RECORD", "/dev/null");
    room::PrepareBrowserEngine();
    QWebEngineUrlScheme bare("bare");
    bare.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    bare.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled |
                  QWebEngineUrlScheme::ContentSecurityPolicyIgnored);
    QWebEngineUrlScheme::registerScheme(bare);
    QApplication app(argc, argv);
    const QString host = QStringLiteral("http://127.0.0.1:9/");
    QWebEngineProfile profile;
    room::InstallQorBridge(&profile, host, RECORDING_CHILD);
    BareHandler bare_handler;
    profile.installUrlSchemeHandler("bare", &bare_handler);
    QWebEnginePage page(&profile);
    Page = &page;
    QEventLoop loaded;
    QObject::connect(&page, &QWebEnginePage::loadFinished, &loaded, &QEventLoop::quit);
    page.setHtml(QStringLiteral("<html><body>bench</body></html>"), QUrl(host));
    loaded.exec();
    const int status = bench::RunWithGoals(argc, argv);
    Page = nullptr;
    return status;
}
