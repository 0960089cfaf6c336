#pragma once
// Gives each of the program's top-level Qt windows the X11 class other programs look for: both parts of
// WM_CLASS become "FMT" + the form's objectName (a form "StationForm" is "FMTStationForm"), set before the
// window is first mapped and again whenever Qt makes its native window anew. The title stays the caption.
// Create it once after QApplication; windows without an objectName keep Qt's class.

#include <QObject>

namespace platform::x11 {

class QtWindowClassAdapter : public QObject {
  public:
    explicit QtWindowClassAdapter(QObject* parent = nullptr);
    ~QtWindowClassAdapter() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace platform::x11
