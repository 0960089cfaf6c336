#pragma once
// What the room form asks of the classroom page window. The window lives in the browser library; the room
// form reaches it through this face while it exists.

#include <QString>

class QWidget;

namespace room {

class PageWindow {
  public:
    virtual ~PageWindow() = default;
    // ROOM_CMD_CLOSE_BROWSER: marks the close as requested, then asks the window to close.
    virtual void RequestClose() = 0;
    virtual void UpdateStatus() = 0;
    virtual void NotifyLiveStatus(int type, int code, const QString& message) = 0;
    virtual bool IsShown() const = 0;
    virtual void SetShown(bool shown) = 0;
    // The strip the class tool bar docks into.
    virtual QWidget* DockStrip() = 0;
    // Runs script in the page's main frame.
    virtual void RunPageFunction(const QString& script) = 0;
    virtual void NotifyPptStatus(int state) = 0;
};

// The classroom page window while it exists.
extern PageWindow* ClassroomPage;

}  // namespace room
