// First show to load end of a loopback page: QorRoom's browser window against a bare QWebEngineView of the
// same profile, in one run. Goal: the window costs at most 1.25 times the bare view. Needs a display.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <chrono>
#include <vector>

#include "BenchGoals.h"
#include "room/BrowserEngine.h"
#include "room/BrowserForm.h"
#include "room/DisplayList.h"

namespace {

using Clock = std::chrono::steady_clock;

class LoopbackPage {
  public:
    LoopbackPage() {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    const QByteArray body("<html><head><title>Bench</title></head><body>bench</body></html>");
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort()); }

  private:
    QTcpServer server_;
};

LoopbackPage* page = nullptr;
std::vector<double> window_ms;
std::vector<double> bare_ms;

// Waits (with the event loop running) until the view reports its load end.
void WaitForLoadEnd(QWebEngineView* view) {
    QEventLoop loop;
    QObject::connect(view, &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_BrowserWindowFirstShow(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = Clock::now();
        room::TBrowserForm form(nullptr, page->Url());
        form.show();
        WaitForLoadEnd(form.View());
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        window_ms.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    // The bare view ran first (registration order).
    const double ratio = Median(window_ms) / std::max(Median(bare_ms), 0.001);
    bench::NoteGoal("browser window first show to load end, relative to a bare view", ratio, 1.25, "x");
}

void BM_BareViewFirstShow(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = Clock::now();
        QWebEngineView view;
        view.setPage(new QWebEnginePage(room::RoomProfile(), &view));
        view.resize(1010, 610);
        view.show();
        view.load(QUrl(page->Url()));
        WaitForLoadEnd(&view);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        bare_ms.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
}

BENCHMARK(BM_BareViewFirstShow)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrowserWindowFirstShow)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    room::PrepareBrowserEngine();
    QApplication application(argc, argv);
    room::EnumDisplays();
    LoopbackPage loopback;
    page = &loopback;
    // Warm the engine once so neither side pays its start.
    {
        QWebEngineView warm;
        warm.setPage(new QWebEnginePage(room::RoomProfile(), &warm));
        warm.show();
        warm.load(QUrl(loopback.Url()));
        WaitForLoadEnd(&warm);
    }
    return bench::RunWithGoals(argc, argv);
}
