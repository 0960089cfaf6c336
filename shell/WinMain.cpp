#include "shell/WinMain.h"

#include <QApplication>
#include <QMessageBox>

#include <memory>
#include <utility>

#include "Board/ShellServices.h"
#include "Board/WindowProbe.h"
#include "Common/Exception.h"
#include "Common/HostBuild.h"
#include "Screen/ScreenForm.h"
#include "Screen/TeamDm.h"
#include "platform/bus/Bus.h"
#include "platform/bus/QtBus.h"
#include "platform/log/Log.h"
#include "platform/x11/QtWindowClass.h"
#include "platform/x11/Windows.h"
#include "shell/BoardServices.h"
#include "shell/Companions.h"
#include "shell/DisplayList.h"
#include "shell/Global.h"
#include "shell/NavMainForm.h"

namespace shell {

namespace {

namespace bus = platform::bus;

MessageDisplay& Display() {
    static MessageDisplay display;
    return display;
}

void ShowMessage(const QString& text, const QString& caption) {
    platform::log::Info((caption + ": " + text).toStdString());
    if (Display()) {
        Display()(text, caption);
        return;
    }
    // The second-start notice comes before the application exists.
    std::unique_ptr<QApplication> own;
    if (QApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "Orvel";
        static char* argv[] = {name, nullptr};
        own = std::make_unique<QApplication>(argc, argv);
    }
    QMessageBox::warning(nullptr, caption, text);
}

bool VisibleDesktopWindow(const QString& window_class, const QString& caption) {
    return platform::x11::IsVisibleWindowOf(window_class.toStdString(), caption.toStdString());
}

}  // namespace

void SetMessageDisplay(MessageDisplay display) {
    Display() = std::move(display);
}

int WinMain(int argc, char** argv) {
    platform::log::SetProgramName("Orvel");
    WM_VENTA_QOR = bus::RegisterWindowMessage("WM_VENTA_QOR");
    const bus::NamedMutex instance = bus::CreateMutex("WM_VENTA_QOR");
    if (!instance.IsHeld()) {
        ShowMessage(QStringLiteral("您已经起动了本程序!"), QStringLiteral("提醒：禁止多次运行。"));
        bus::Broadcast(WM_VENTA_QOR, 0, 0);
        return 0;
    }
    common::SetHostBuild(common::HostBuild::Orvel);
    TBoardServices services;
    try {
        QApplication application(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        bus::QtBusAdapter bus_adapter;
        platform::x11::QtWindowClassAdapter window_class;
        SetErrorDisplay([](const QString& text) {
            QMessageBox::critical(nullptr, QCoreApplication::applicationName(), text);
        });
        board::SetShellServices(&services);
        board::SetVisibleWindowProbe(VisibleDesktopWindow);
        RefreshDisplays();
        screen::TeamDmOptions options;
        options.screen_form = screen::MakeScreenFormLink();
        const auto team = std::make_unique<screen::TTeamDm>(std::move(options));
        screen::TeamDm = team.get();
        {
            TNavMainForm main_form;
            QApplication::exec();
        }
        board::SetShellServices(nullptr);
        SetErrorDisplay({});
    } catch (const std::exception& error) {
        board::SetShellServices(nullptr);
        ShowMessage(QString::fromUtf8(error.what()), QStringLiteral("Orvel"));
    } catch (...) {
        board::SetShellServices(nullptr);
        ShowMessage(QString(), QStringLiteral("Orvel"));
    }
    return 0;
}

}  // namespace shell
