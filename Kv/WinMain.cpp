#include "Kv/WinMain.h"

#include <QApplication>
#include <QMessageBox>
#include <memory>
#include <optional>
#include <string>

#include "Board/WindowProbe.h"
#include "Common/Global.h"
#include "Common/HostBuild.h"
#include "Kv/KvMainForm.h"
#include "platform/bus/Bus.h"
#include "platform/bus/QtBus.h"
#include "platform/log/Log.h"
#include "platform/mainthread/MainThread.h"
#include "platform/x11/QtWindowClass.h"
#include "platform/x11/Windows.h"

namespace kv {

namespace {

constexpr const char* kInstanceName = "WM_VENTA_QOR";

// The application the program runs in: a test's when one exists.
struct Application {
    std::unique_ptr<QApplication> own;
    Application(int& argc, char** argv) {
        if (QApplication::instance() == nullptr) {
            own = std::make_unique<QApplication>(argc, argv);
        }
    }
};

}  // namespace

int WinMain(int argc, char** argv, const KvDesktop* desktop_override) {
    platform::log::SetProgramName("Kelvane");
    common::SetHostBuild(common::HostBuild::Kelvane);
    common::WM_VENTA_QOR = platform::bus::RegisterWindowMessage(kInstanceName);
    // A lock that cannot be taken counts as another instance's (Orvel or Kelvane).
    platform::bus::NamedMutex instance = platform::bus::CreateMutex(kInstanceName);
    if (!instance.IsHeld()) {
        Application application(argc, argv);
        const KvDesktop desktop = desktop_override != nullptr ? *desktop_override : RealDesktop();
        desktop.message_box(QStringLiteral("您已经起动了本程序!"), QStringLiteral("提醒：禁止多次运行。"));
        platform::bus::Broadcast(common::WM_VENTA_QOR, 0, 0);
        return 0;
    }

    Application application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const KvDesktop desktop = desktop_override != nullptr ? *desktop_override : RealDesktop();
    try {
        platform::bus::QtBusAdapter bus;
        platform::x11::QtWindowClassAdapter window_class;
        board::SetVisibleWindowProbe([](const QString& window_class, const QString& caption) {
            return platform::x11::IsWindowVisible(
                platform::x11::FindWindow(window_class.toStdString(), caption.toStdString()));
        });
        TKvMainForm main_form(desktop);
        KvMainForm = &main_form;
        if (!main_form.Terminated()) {
            QApplication::exec();
        }
        // Background threads waiting for the main thread give up from here on.
        platform::mainthread::BeginShutdown();
    } catch (const std::exception& error) {
        desktop.message_box(QString::fromUtf8(error.what()), QString());
    } catch (...) {
        desktop.message_box(QString(), QString());
    }
    return 0;
}

}  // namespace kv
