#include "Common/FormLook.h"

#include <QGraphicsDropShadowEffect>
#include <QWidget>

namespace common {

void FillWith(QWidget* widget, QColor colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QGraphicsDropShadowEffect* AddGlowEffect(QWidget* widget, int margin) {
    auto* glow = new QGraphicsDropShadowEffect(widget);
    glow->setObjectName("GlowEffect1");
    glow->setOffset(0, 0);
    glow->setBlurRadius(margin * 2);
    glow->setColor(QColor(0, 0, 0, 128));
    widget->setGraphicsEffect(glow);
    return glow;
}

}  // namespace common
