#include "room/RoomMain.h"

#include <QApplication>
#include <QMessageBox>

#include "Common/BaseForm.h"
#include "platform/bus/Bus.h"
#include "platform/bus/QtBus.h"
#include "platform/log/Log.h"
#include "platform/x11/QtWindowClass.h"
#include "room/DisplayList.h"
#include "room/RoomMainForm.h"

namespace room {

unsigned WM_VENTA_QOR = 0;
unsigned WM_VENTA_QOR_ROOM = 0;

namespace {

void ShowBox(const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok);
    box.exec();
}

}  // namespace

int RoomMain(int argc, char** argv, const PageWindowFactory& make_page_window) {
    platform::log::SetProgramName("QorRoom");
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    WM_VENTA_QOR = platform::bus::RegisterWindowMessage("WM_VENTA_QOR");
    // Only asked: the host's mutex is never held here.
    if (!platform::bus::MutexExists("WM_VENTA_QOR")) {
        ShowBox(QStringLiteral("本程序只能随Selvara启动!"), QStringLiteral("提醒：禁止独立启动。"));
        return 0;
    }
    WM_VENTA_QOR_ROOM = platform::bus::RegisterWindowMessage("WM_VENTA_QOR_ROOM");
    const platform::bus::NamedMutex instance = platform::bus::CreateMutex("WM_VENTA_QOR_ROOM");
    if (!instance.IsHeld()) {
        ShowBox(QStringLiteral("您已经起动了本程序!"), QStringLiteral("提醒：禁止多次运行。"));
        platform::bus::Broadcast(WM_VENTA_QOR_ROOM, 0, 0);
        return 0;
    }

    try {
        EnumDisplays();
        common::SetPrimaryWorkAreaHeightSource([] { return GetPrimaryDisplay()->WorkArea.Height(); });
        platform::bus::QtBusAdapter bus;
        // Our windows carry "FMT" + their form name as X11 class, as other programs look for them.
        platform::x11::QtWindowClassAdapter window_class;
        TRoomMainForm room_form;
        RoomMainForm = &room_form;
        if (!room_form.TerminateRequested()) {
            const std::unique_ptr<QWidget> page_window = make_page_window ? make_page_window() : nullptr;
            // The main form shows as the loop starts; its shape lets every click beside the bar through.
            room_form.show();
            QApplication::exec();
        }
        RoomMainForm = nullptr;
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, QStringLiteral("QorRoom"), QString::fromUtf8(error.what()));
    }
    return 0;
}

}  // namespace room
