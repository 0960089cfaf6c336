#include "platform/x11/QtWindowClass.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <QPlatformSurfaceEvent>
#include <QWidget>
#include <QWindow>

namespace platform::x11 {

namespace {

// The objectName of the form a native window belongs to (its widget's, else the window's own).
QString FormName(QWindow& window) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == &window) {
            return widget->objectName();
        }
    }
    return window.objectName();
}

void SetClass(QWindow& window) {
    const QString name = FormName(window);
    if (name.isEmpty()) {
        return;
    }
    // The offscreen platform may offer the X11 interface too, without a connection behind it.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) {
        return;  // not on X11 (offscreen tests)
    }
    // Qt's own connection: the change follows Qt's own WM_CLASS and precedes the window's mapping.
    xcb_connection_t* c = x11->connection();
    if (c == nullptr) {
        return;
    }
    const QByteArray class_name = "FMT" + name.toUtf8();
    const QByteArray value = class_name + '\0' + class_name + '\0';
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()), XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(value.size()), value.constData());
    xcb_flush(c);
}

}  // namespace

QtWindowClassAdapter::QtWindowClassAdapter(QObject* parent) : QObject(parent) {
    QCoreApplication::instance()->installEventFilter(this);
}

QtWindowClassAdapter::~QtWindowClassAdapter() {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

bool QtWindowClassAdapter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::PlatformSurface &&
        static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceCreated) {
        if (auto* window = qobject_cast<QWindow*>(watched); window != nullptr && window->isTopLevel()) {
            SetClass(*window);
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace platform::x11
