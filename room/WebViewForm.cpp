#include "room/WebViewForm.h"

#include <QResizeEvent>
#include <QWebEngineView>

namespace room {

TWebViewForm::TWebViewForm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("WebViewForm"));
}

void TWebViewForm::SetChildWindow(QWebEngineView* view) {
    view_ = view;
    if (view_) {
        view_->setParent(this);
        FitChildWindow();
        view_->show();
    }
}

void TWebViewForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitChildWindow();
}

void TWebViewForm::FitChildWindow() {
    if (view_)
        view_->setGeometry(rect());
}

}  // namespace room
