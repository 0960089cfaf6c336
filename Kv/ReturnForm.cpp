#include "Kv/ReturnForm.h"

namespace kv {

TReturnForm* ReturnForm = nullptr;

TReturnForm::TReturnForm(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("ReturnForm"));
    setWindowTitle(QStringLiteral("外部导航条窗口"));
    setAttribute(Qt::WA_TranslucentBackground);
}

TReturnForm::~TReturnForm() {
    ReturnForm = nullptr;
}

}  // namespace kv
