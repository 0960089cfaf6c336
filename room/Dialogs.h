#pragma once
// QorRoom's message dialog (the base's TNvDialog without owner), behind one seam that tests answer.

#include <QString>
#include <functional>

#include "Common/NvDialog.h"

namespace room {

using common::TMsgDlgBtn;
using common::TMsgDlgButtons;

using DialogFunction =
    std::function<int(const QString& text, int type, TMsgDlgButtons buttons, TMsgDlgBtn default_button)>;

// Shows the dialog modally and returns the pressed button's modal result (closing it gives 2).
int ShowDialog(const QString& text, int type, TMsgDlgButtons buttons, TMsgDlgBtn default_button);

// Tests answer the dialogs themselves; an empty function goes back to the real dialog.
void SetDialogFunction(DialogFunction function);

}  // namespace room
