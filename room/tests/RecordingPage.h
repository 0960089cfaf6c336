#pragma once
// A classroom page window for room form tests: records the scripts it is asked to run and its shows, and
// offers a 60 x 700 strip to dock the tool bar into.

#include <QString>
#include <QWidget>
#include <vector>

#include "room/PageWindow.h"

namespace room {

class RecordingPage : public PageWindow {
  public:
    RecordingPage() { strip.resize(60, 700); }
    void RequestClose() override {}
    void UpdateStatus() override {}
    void NotifyLiveStatus(int, int, const QString&) override {}
    bool IsShown() const override { return shown; }
    void SetShown(bool value) override { shown = value; }
    QWidget* DockStrip() override { return &strip; }
    void RunPageFunction(const QString& script) override { scripts.push_back(script); }
    void NotifyPptStatus(int state) override { scripts.push_back(QStringLiteral("onPPTStatusChange(%1)").arg(state)); }

    bool shown = false;
    QWidget strip;
    std::vector<QString> scripts;
};

}  // namespace room
