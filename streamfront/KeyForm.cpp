#include "streamfront/KeyForm.h"

namespace streamfront {

TSkyloForm* SkyloForm = nullptr;
TKeyForm* KeyForm = nullptr;

TKeyForm::TKeyForm(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("KeyForm"));
    setWindowTitle(QStringLiteral("Lumora投屏"));
}

}  // namespace streamfront
