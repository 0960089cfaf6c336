#include "room/Dialogs.h"

namespace room {

namespace {

DialogFunction& InstalledFunction() {
    static DialogFunction function;
    return function;
}

}  // namespace

int ShowDialog(const QString& text, int type, TMsgDlgButtons buttons, TMsgDlgBtn default_button) {
    if (const DialogFunction& function = InstalledFunction())
        return function(text, type, buttons, default_button);
    return common::NvShowDialog(nullptr, text, type, buttons, default_button);
}

void SetDialogFunction(DialogFunction function) {
    InstalledFunction() = std::move(function);
}

}  // namespace room
