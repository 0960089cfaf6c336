#pragma once
// Looks the dialog forms share: a plain fill, the glow (softness 0.3, black, opacity 0.5) that gives a
// borderless form its shadow within the margin around its client rectangle, and a design's push button.

#include <QColor>

class QGraphicsDropShadowEffect;
class QPushButton;
class QRect;
class QString;
class QWidget;

namespace common {

void FillWith(QWidget* widget, QColor colour);
// The widget owns the effect.
QGraphicsDropShadowEffect* AddGlowEffect(QWidget* widget, int margin);
// A push button of a form's design, placed by its bounds; Enter does not press it unless it has the focus.
QPushButton* MakePushButton(QWidget* parent, const char* name, const QString& text, const QRect& bounds);

}  // namespace common
