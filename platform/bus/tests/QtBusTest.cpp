// GUI programs take their bus messages from the Qt event loop of the main thread.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <optional>
#include <thread>

#include "platform/bus/Bus.h"
#include "platform/bus/QtBus.h"
#include "platform/bus/tests/BusTestSupport.h"

namespace bus = platform::bus;

namespace {

class QtBusTest : public bus_test::PrivateBusTest {};

TEST_F(QtBusTest, MessagesToAMainThreadEndpointAreHandledOnTheMainThreadByItsEventLoop) {
    bus::QtBusAdapter adapter;
    bus::Endpoint endpoint("FMTRoomMainForm", "RoomMainForm");
    QThread* const main_thread = QThread::currentThread();
    std::atomic<bool> handled_on_main{false};
    std::atomic<int> posts{0};
    endpoint.SetMessageHandler([&](bus::UINT msg, bus::WPARAM w, bus::LPARAM) -> bus::LRESULT {
        handled_on_main = QThread::currentThread() == main_thread;
        if (msg == 2) {
            ++posts;
        }
        return static_cast<bus::LRESULT>(w) * 2;
    });
    endpoint.SetCopyDataHandler([](bus::WPARAM, bus::ULONG_PTR, std::span<const std::uint8_t> bytes) {
        return bus::DecodeQString(bytes) == QStringLiteral("开始上课") ? bus::LRESULT{1} : bus::LRESULT{0};
    });
    const bus::HWND handle = endpoint.Handle();

    std::optional<bus::LRESULT> sent;
    std::optional<bus::LRESULT> copied;
    std::atomic<bool> finished{false};
    std::thread sender([&] {
        sent = bus::SendMessageTimeout(handle, 1, 21, 0, 3000);
        copied = bus::SendCopyData(handle, 5, bus::IPC_COPYDATA_TAG,
                                   bus::EncodeQString(QStringLiteral("开始上课")), 3000);
        bus::PostMessage(handle, 2, 0, 0);
        finished = true;
    });
    QElapsedTimer timer;
    timer.start();
    while ((!finished || posts == 0) && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    sender.join();
    EXPECT_EQ(sent, 42);
    EXPECT_EQ(copied, 1);
    EXPECT_EQ(posts, 1);
    EXPECT_TRUE(handled_on_main);
}

TEST(QtBusTextTest, QStringPayloadIsUtf16WithoutNul) {
    const QString text = QStringLiteral("投屏码");
    const std::vector<std::uint8_t> bytes = bus::EncodeQString(text);
    EXPECT_EQ(bytes, bus::EncodeUtf16(u"投屏码"));
    EXPECT_EQ(bytes.size(), 6u);
    EXPECT_EQ(bus::DecodeQString(bytes), text);
}

}  // namespace
