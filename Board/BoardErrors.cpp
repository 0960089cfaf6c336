#include "Board/BoardErrors.h"

#include <exception>

#include "Common/NvDialog.h"
#include "platform/log/Log.h"

namespace board {

void ShowBoardError(QWidget* owner, const QString& text) {
    common::NvShowDialog(owner, text, common::kDialogTypeError, common::MsgDlgButtons({common::mbOK}),
                         common::mbOK);
}

void RunGuarded(QWidget* owner, const std::function<void()>& work) {
    QString text;
    try {
        work();
        return;
    } catch (const std::exception& failure) {
        text = QString::fromUtf8(failure.what());
    } catch (...) {
        text = QStringLiteral("unknown failure");
    }
    platform::log::Writef(platform::log::Level::Warning, "board handler failed: %s",
                          text.toUtf8().constData());
    try {
        ShowBoardError(owner, text);
    } catch (const std::exception& failure) {
        platform::log::Writef(platform::log::Level::Error, "board cannot show its error message: %s",
                              failure.what());
    }
}

}  // namespace board
