#pragma once
// Looks the dialog forms share: a plain fill, and the glow (softness 0.3, black, opacity 0.5) that gives a
// borderless form its shadow within the margin around its client rectangle.

#include <QColor>

class QGraphicsDropShadowEffect;
class QWidget;

namespace common {

void FillWith(QWidget* widget, QColor colour);
// The widget owns the effect.
QGraphicsDropShadowEffect* AddGlowEffect(QWidget* widget, int margin);

}  // namespace common
