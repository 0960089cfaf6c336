// QorSubProcess: the native side of the classroom page's `Qor` object. QorRoom starts it with one end of a
// private socket pair as descriptor 3 and keeps it; it serves the page's calls until that channel closes.
#include <QApplication>

#include "platform/process/Process.h"
#include "platform/x11/QtWindowClass.h"
#include "room/DisplayList.h"
#include "room/Utils.h"
#include "subprocess/ChannelServer.h"
#include "subprocess/JsHandler.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    platform::x11::QtWindowClassAdapter window_classes;
    room::EnumDisplays();
    subprocess::TJsHandler handler;
    subprocess::TChannelServer server(platform::process::kChildChannelFd, handler);
    room::DebugOutput("OK \r\n");
    return app.exec();
}
