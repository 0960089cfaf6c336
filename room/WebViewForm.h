#pragma once
// The host of the browser inside a browser window: a child widget over the browser area that keeps the
// view filling it. Qt applies the device-pixel ratio itself, so the host works in logical units.

#include <QWidget>

class QWebEngineView;

namespace room {

class TWebViewForm : public QWidget {
  public:
    explicit TWebViewForm(QWidget* parent);

    // The browser inside, null before it is made.
    QWebEngineView* ChildWindow() const { return view_; }
    void SetChildWindow(QWebEngineView* view);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void FitChildWindow();

    QWebEngineView* view_ = nullptr;
};

}  // namespace room
