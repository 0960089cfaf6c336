#include "Common/FormLook.h"

#include <QGraphicsDropShadowEffect>
#include <QPushButton>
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

QPushButton* MakePushButton(QWidget* parent, const char* name, const QString& text, const QRect& bounds) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(bounds);
    button->setAutoDefault(false);
    return button;
}

}  // namespace common
