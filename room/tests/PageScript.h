#pragma once
// Runs a script in a page's main frame and waits (up to 20 s) for its result.

#include <QEventLoop>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>

namespace room::test {

inline QVariant RunInPage(QWebEnginePage& page, const QString& script) {
    QVariant result;
    bool done = false;
    QEventLoop loop;
    page.runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
        loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    if (!done)
        loop.exec();
    return result;
}

}  // namespace room::test
