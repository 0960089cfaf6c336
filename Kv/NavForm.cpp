#include "Kv/NavForm.h"

namespace kv {

TNavForm::TNavForm(QWidget* owner, TContainer* container)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), container_(container) {
    setObjectName(QStringLiteral("NavForm"));
}

}  // namespace kv
