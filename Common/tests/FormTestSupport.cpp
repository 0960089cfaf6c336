#include "Common/tests/FormTestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include "Common/DisplayList.h"
#include "platform/displays/FakeDisplays.h"

namespace common::testing {

using platform::displays::Monitor;

void UsePrimaryWorkAreaHeight(int work_area_height) {
    platform::displays::UseFakeMonitors({
        Monitor{"TEACH1", true, {0, 0, 1600, 1080}, {0, 0, 1600, work_area_height}, 96},
        Monitor{"TEACH2", false, {1600, 0, 3200, 1080}, {1600, 0, 3200, 1080}, 96},
    });
    RefreshDisplays(nullptr);
}

void UseNoPrimaryDisplay() {
    platform::displays::UseFakeMonitors({
        Monitor{"TEACH1", false, {0, 0, 1600, 1080}, {0, 0, 1600, 1040}, 96},
    });
    // The refresh itself needs a primary display for its console display.
    try {
        RefreshDisplays(nullptr);
    } catch (const std::exception&) {
    }
}

void FlushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void WhenModal(std::function<void(QWidget* modal)> act) {
    auto* poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(1);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act = std::move(act)] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            act(modal);
        }
    });
    poll->start();
}

}  // namespace common::testing
