#pragma once
// Orvel's own about box ("关于"): the product title and the versions of the shell and of the suite's
// programs in its folder; closes itself after ten seconds. A frameless stay-on-top window of its own in the
// task bar; every About click makes one more.

#include <QLabel>
#include <QPlainTextEdit>
#include <QWidget>

#include "Common/FormTimer.h"
#include "shell/ButtonImage.h"

namespace shell {

class TAboutForm : public QWidget {
  public:
    explicit TAboutForm(QWidget* owner = nullptr);
    ~TAboutForm() override;

    void Timer1Timer();
    void Button1Click();
    // The close picture shows only while the pointer is over it (point in the background's coordinates).
    void BkgRectMouseMove(QPoint at);

    common::FormTimer Timer1{10000};
    QWidget* BkgRect = nullptr;
    TButtonImage* CloseImage = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* MainImage = nullptr;
    QLabel* Label4 = nullptr;
    QPlainTextEdit* SubVerMemo = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace shell
