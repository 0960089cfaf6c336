#pragma once
// QorRoom's browser window: frameless, above other windows, its own title bar with close, maximise and
// minimise, a 5-unit resize band, a glow in the margin while a compositor draws it, one Qt WebEngine view
// in its browser area. Popups go to the desktop's browser, downloads to a folder or the save dialog; the
// window closes in two steps (the page goes first).

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>

class QLabel;
class QProgressBar;
class QWebEngineDownloadRequest;
class QWebEnginePage;
class QWebEngineView;

namespace room {

class TWebViewForm;

class TBrowserForm : public QWidget {
  public:
    TBrowserForm(QWidget* owner, const QString& start_url);
    ~TBrowserForm() override;

    void LoadUrl(const QString& url);
    // The browser area in the form's client coordinates.
    QRect BrowserAreaRect() const;
    void WebRect();

    QWebEngineView* View() const;
    QWebEnginePage* Page() const;
    const QString& PendingUrl() const { return pending_url_; }
    bool BrowserClosed() const { return browser_closed_; }
    // The picture row a title button shows now ("SYS_RESTORE" for the maximise button while maximised).
    QString TitleButtonPicture(int tag) const;
    void CloseLayoutClick() { close(); }
    void MaxLayoutClick();
    void MinLayoutClick() { showMinimized(); }
    // The developer tools window, once opened from the context menu.
    QWidget* DevToolsWindow() const { return dev_tools_; }
    void ShowDevTools(const QPoint& at);

    QWidget* BkgRect = nullptr;
    QWidget* TitleRect = nullptr;
    QWidget* BrowserLayout = nullptr;
    QProgressBar* DownloadPb = nullptr;
    std::array<QLabel*, 3> TitleButtons{};  // close, maximise, minimise (tags 1 to 3)

  protected:
    // The close query of the browser window: the window hides and the page goes, then the window closes.
    void BaseCloseQuery(QCloseEvent* event);
    virtual void CloseQuery(QCloseEvent* event) { BaseCloseQuery(event); }
    // A strip at the left of the window's inner area that the browser area leaves free.
    virtual int LeftStripWidth() const { return 0; }
    // Runs once a new page object exists (its signals can be joined).
    virtual void PageCreated(QWebEnginePage*) {}
    void LayOut();

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void EnsureWebViewHost();
    void FreeWebViewHost();
    void PaintTitleButtons();
    void BeforeDownload(QWebEngineDownloadRequest* download);
    void DownloadUpdated(QWebEngineDownloadRequest* download, bool open_when_done);
    Qt::Edges EdgesAt(const QPoint& global_position) const;

    QString pending_url_;
    bool browser_closed_ = false;
    bool closing_ = false;
    TWebViewForm* web_view_host_ = nullptr;
    int pressed_button_ = 0;
    int hover_button_ = 0;
    QPointer<QWidget> dev_tools_;
};

// The browser's id of the last completed download handed to the desktop; shared by all browser windows.
extern quint32 LastOpenedDownloadId;
extern bool LastOpenedDownloadIdSet;

// Whether a finished download may go to the desktop's default program: documents, pictures, sound,
// video, plain text that is no script, OpenDocument and office files; never programs, scripts, archives.
bool IsOpenableDocument(const QString& path);

}  // namespace room
