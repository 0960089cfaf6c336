#pragma once
// The classroom page window: a browser window that opens the school's login page with this classroom's
// identity, carries the 60-unit strip the class tool bar docks into, runs the page functions, and decides
// what a close means while a lesson runs.

#include "room/BrowserForm.h"
#include "room/PageWindow.h"

namespace room {

class TMainBrowserForm : public TBrowserForm, public PageWindow {
  public:
    explicit TMainBrowserForm(QWidget* owner);
    ~TMainBrowserForm() override;

    void OpenLoginPage();
    void NotifyPptStatus(int state) override;
    // Runs script in the page's main frame; nothing without a page.
    void RunPageFunction(const QString& script) override;

    void RequestClose() override;
    void UpdateStatus() override;
    void NotifyLiveStatus(int type, int code, const QString& message) override;
    bool IsShown() const override { return isVisible(); }
    void SetShown(bool shown) override { setVisible(shown); }
    QWidget* DockStrip() override { return LeftLayout; }

    bool CloseRequested = false;
    QWidget* LeftLayout = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void CloseQuery(QCloseEvent* event) override;
    int LeftStripWidth() const override;
    void PageCreated(QWebEnginePage* page) override;

  private:
    void PlaceStrip();
};

extern TMainBrowserForm* MainBrowserForm;

// The login address of the classroom service, built without separators or encoding, as the service expects.
QString LoginUrl(const QString& host, qint64 room_id, const QString& room_ip, const QString& eigen,
                 const QString& version, bool has_team);
// This PC's identifier for the service: the system's machine id under a keyed hash, never the id itself.
QString MachineEigen();
// The message as a single-quoted script string: backslash, quote, CR and LF escaped.
QString ScriptQuoted(const QString& text);

}  // namespace room
