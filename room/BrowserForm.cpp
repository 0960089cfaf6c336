#include "room/BrowserForm.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMenu>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWindow>

#include "platform/x11/Compositor.h"
#include "room/BrowserEngine.h"
#include "room/BrowserHitTest.h"
#include "room/DesktopActions.h"
#include "room/DisplayList.h"
#include "room/SysConfig.h"
#include "room/Utils.h"
#include "room/WebViewForm.h"

namespace room {

quint32 LastOpenedDownloadId = 0;
bool LastOpenedDownloadIdSet = false;

namespace {

constexpr int kMargin = 5;
constexpr int kTitleHeight = 30;
const char* const kOpenSuffix = "&open=1";
const char* const kButtonRows[] = {"SYS_CLOSE", "SYS_MAX", "SYS_MIN"};
const char* const kButtonColumns[] = {"_NORMAL", "_OVER", "_SELECT"};

bool OpensWhenDone(const QUrl& url) {
    const QString text = url.toString();
    return text.size() > static_cast<qsizetype>(qstrlen(kOpenSuffix)) && text.endsWith(QLatin1String(kOpenSuffix));
}

// The view with the developer-tools item at the end of the page's own menu.
class BrowserView : public QWebEngineView {
  public:
    explicit BrowserView(TBrowserForm* form) : form_(form) {}

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override {
        QMenu* menu = createStandardContextMenu();
        const QPoint at = event->pos();
        menu->addAction(QStringLiteral("Show DevTools"), form_, [this, at] { form_->ShowDevTools(at); });
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }

  private:
    TBrowserForm* form_;
};

}  // namespace

bool IsOpenableDocument(const QString& path) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchDefault);
    const QString name = type.name();
    const QStringList refused = {QStringLiteral("application/x-executable"), QStringLiteral("application/x-sharedlib"),
                                 QStringLiteral("application/x-shellscript"), QStringLiteral("application/x-desktop"),
                                 QStringLiteral("application/x-archive"), QStringLiteral("application/zip")};
    for (const QString& kind : refused)
        if (type.inherits(kind))
            return false;
    if (name.startsWith(QLatin1String("image/")) || name.startsWith(QLatin1String("audio/")) ||
        name.startsWith(QLatin1String("video/")))
        return true;
    if (name == QLatin1String("text/plain"))
        return true;
    return name == QLatin1String("application/pdf") || name.startsWith(QLatin1String("application/vnd.oasis.opendocument")) ||
           name.startsWith(QLatin1String("application/vnd.openxmlformats-officedocument")) ||
           name == QLatin1String("application/msword") || name == QLatin1String("application/vnd.ms-excel") ||
           name == QLatin1String("application/vnd.ms-powerpoint");
}

TBrowserForm::TBrowserForm(QWidget* owner, const QString& start_url)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), pending_url_(start_url) {
    setObjectName(QStringLiteral("BrowserForm"));
    setWindowTitle(QStringLiteral("Lumora"));
    resize(640, 480);
    setMinimumSize(1010, 610);
    setMouseTracking(true);
    // The margin and its glow are see-through only while a compositing manager draws them; without one a
    // translucent margin would show black.
    const bool shadow = SysConfig ? SysConfig->shadow : true;
    setAttribute(Qt::WA_TranslucentBackground, shadow && platform::x11::CompositingManagerRuns());

    BkgRect = new QWidget(this);
    BkgRect->setObjectName(QStringLiteral("BkgRect"));
    BkgRect->setStyleSheet(QStringLiteral("#BkgRect { background: white; border: 1px solid #DDDDDD; }"));
    auto* glow = new QGraphicsDropShadowEffect(BkgRect);
    glow->setBlurRadius(kMargin * 2);
    glow->setOffset(0);
    glow->setColor(QColor(0, 0, 0, 128));
    BkgRect->setGraphicsEffect(glow);

    TitleRect = new QWidget(BkgRect);
    TitleRect->setObjectName(QStringLiteral("TitleRect"));
    TitleRect->setStyleSheet(QStringLiteral("#TitleRect { background: white; border-bottom: 1px solid #DDDDDD; }"));
    TitleRect->installEventFilter(this);
    for (int tag = 1; tag <= 3; ++tag) {
        auto* button = new QLabel(TitleRect);
        button->setObjectName(QString::fromLatin1(kButtonRows[tag - 1]));
        button->setFixedSize(40, 30);
        button->setMouseTracking(true);
        button->installEventFilter(this);
        TitleButtons[tag - 1] = button;
    }
    BrowserLayout = new QWidget(BkgRect);
    BrowserLayout->setObjectName(QStringLiteral("BrowserLayout"));
    DownloadPb = new QProgressBar(BkgRect);
    DownloadPb->setObjectName(QStringLiteral("DownloadPb"));
    DownloadPb->setTextVisible(false);
    DownloadPb->setRange(0, 100);
    DownloadPb->hide();
    PaintTitleButtons();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TBrowserForm::~TBrowserForm() {
    FreeWebViewHost();
}

QWebEngineView* TBrowserForm::View() const {
    return web_view_host_ ? web_view_host_->ChildWindow() : nullptr;
}

QWebEnginePage* TBrowserForm::Page() const {
    return View() ? View()->page() : nullptr;
}

void TBrowserForm::LoadUrl(const QString& url) {
    pending_url_ = url;
    if (QWebEngineView* view = View())
        view->load(QUrl(url));
}

void TBrowserForm::EnsureWebViewHost() {
    if (web_view_host_)
        return;
    web_view_host_ = new TWebViewForm(BrowserLayout);
    auto* view = new BrowserView(this);
    auto* page = new QWebEnginePage(RoomProfile(), view);
    page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    // No popup ever opens a window here: web addresses go to the desktop's browser, the rest is dropped.
    connect(page, &QWebEnginePage::newWindowRequested, this, [](QWebEngineNewWindowRequest& request) {
        const QUrl url = request.requestedUrl();
        if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
            Desktop().open_url(url.toString());
    });
    view->setPage(page);
    PageCreated(page);
    web_view_host_->SetChildWindow(view);
    connect(RoomProfile(), &QWebEngineProfile::downloadRequested, page, [this, page](QWebEngineDownloadRequest* download) {
        if (download->page() == page)
            BeforeDownload(download);
    });
    WebRect();
    web_view_host_->show();
    if (!pending_url_.isEmpty())
        view->load(QUrl(pending_url_));
}

void TBrowserForm::FreeWebViewHost() {
    if (!web_view_host_)
        return;
    // The page goes with its view, without asking it (no beforeunload may refuse).
    delete web_view_host_;
    web_view_host_ = nullptr;
}

QRect TBrowserForm::BrowserAreaRect() const {
    return QRect(BrowserLayout->mapTo(this, QPoint(0, 0)), BrowserLayout->size());
}

void TBrowserForm::WebRect() {
    if (!web_view_host_)
        return;
    web_view_host_->setGeometry(QRect(QPoint(0, 0), BrowserLayout->size()));
    const QRect area = BrowserAreaRect();
    DebugOutput("WebRect: %d %d %d %d\n", area.left(), area.top(), area.width(), area.height());
}

void TBrowserForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
}

void TBrowserForm::LayOut() {
    const int margin = isMaximized() ? 0 : kMargin;
    BkgRect->setGeometry(rect().adjusted(margin, margin, -margin, -margin));
    const int strip = LeftStripWidth();
    const int inner_width = BkgRect->width() - strip;
    TitleRect->setGeometry(strip, 0, inner_width, kTitleHeight);
    // Close at the right edge, then maximise and minimise, as in the design (590, 552, 512 of 630).
    const int offsets[] = {40, 78, 118};
    for (int index = 0; index < 3; ++index)
        TitleButtons[index]->move(inner_width - offsets[index], 0);
    const int bar = DownloadPb->isVisible() ? 4 : 0;
    BrowserLayout->setGeometry(strip, kTitleHeight, inner_width, BkgRect->height() - kTitleHeight - bar);
    DownloadPb->setGeometry(strip, BkgRect->height() - 4, inner_width, 4);
    WebRect();
}

void TBrowserForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        PaintTitleButtons();
        LayOut();
        if (!isMinimized() && web_view_host_)
            web_view_host_->show();
    }
}

void TBrowserForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    EnsureWebViewHost();
}

void TBrowserForm::closeEvent(QCloseEvent* event) {
    CloseQuery(event);
}

void TBrowserForm::BaseCloseQuery(QCloseEvent* event) {
    if (browser_closed_) {
        event->accept();
        return;
    }
    event->ignore();
    if (closing_)
        return;
    closing_ = true;
    hide();
    FreeWebViewHost();
    // The page is gone: the close runs again and now succeeds.
    QTimer::singleShot(0, this, [this] {
        closing_ = false;
        browser_closed_ = true;
        close();
    });
}

void TBrowserForm::MaxLayoutClick() {
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

QString TBrowserForm::TitleButtonPicture(int tag) const {
    if (tag == 2 && isMaximized())
        return QStringLiteral("SYS_RESTORE");
    return QString::fromLatin1(kButtonRows[tag - 1]);
}

void TBrowserForm::PaintTitleButtons() {
    for (int tag = 1; tag <= 3; ++tag) {
        const int column = tag == pressed_button_ ? 2 : tag == hover_button_ ? 1 : 0;
        QImage picture;
        LoadResourceBitmap(picture, TitleButtonPicture(tag) + QString::fromLatin1(kButtonColumns[column]));
        TitleButtons[tag - 1]->setPixmap(QPixmap::fromImage(picture));
    }
}

bool TBrowserForm::eventFilter(QObject* watched, QEvent* event) {
    for (int tag = 1; tag <= 3; ++tag) {
        if (watched != TitleButtons[tag - 1])
            continue;
        switch (event->type()) {
            case QEvent::Enter:
                hover_button_ = tag;
                break;
            case QEvent::Leave:
                hover_button_ = 0;
                break;
            case QEvent::MouseButtonPress:
                pressed_button_ = tag;
                break;
            case QEvent::MouseButtonRelease: {
                pressed_button_ = 0;
                const auto* mouse = static_cast<QMouseEvent*>(event);
                if (TitleButtons[tag - 1]->rect().contains(mouse->position().toPoint())) {
                    PaintTitleButtons();
                    if (tag == 1)
                        CloseLayoutClick();
                    else if (tag == 2)
                        MaxLayoutClick();
                    else
                        MinLayoutClick();
                    return true;
                }
                break;
            }
            default:
                return false;
        }
        PaintTitleButtons();
        return true;
    }
    if (watched == TitleRect && event->type() == QEvent::MouseButtonPress && windowHandle()) {
        windowHandle()->startSystemMove();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

Qt::Edges TBrowserForm::EdgesAt(const QPoint& global_position) const {
    const TNvDisplay* primary = Displays.empty() ? nullptr : GetPrimaryDisplay();
    const int scale = primary ? primary->Scale : 100;
    // The window's own coordinates are logical already; the test takes physical ones.
    const int x = global_position.x() * scale / 100;
    const int y = global_position.y() * scale / 100;
    switch (BrowserHitTest(x, y, scale, this->x(), this->y(), width(), height())) {
        case HTTOPLEFT:
            return Qt::TopEdge | Qt::LeftEdge;
        case HTBOTTOMLEFT:
            return Qt::BottomEdge | Qt::LeftEdge;
        case HTTOPRIGHT:
            return Qt::TopEdge | Qt::RightEdge;
        case HTBOTTOMRIGHT:
            return Qt::BottomEdge | Qt::RightEdge;
        case HTTOP:
            return Qt::TopEdge;
        case HTLEFT:
            return Qt::LeftEdge;
        case HTRIGHT:
            return Qt::RightEdge;
        case HTBOTTOM:
            return Qt::BottomEdge;
        default:
            return {};
    }
}

void TBrowserForm::mouseMoveEvent(QMouseEvent* event) {
    const Qt::Edges edges = EdgesAt(event->globalPosition().toPoint());
    if (edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge))
        setCursor(Qt::SizeFDiagCursor);
    else if (edges == (Qt::TopEdge | Qt::RightEdge) || edges == (Qt::BottomEdge | Qt::LeftEdge))
        setCursor(Qt::SizeBDiagCursor);
    else if (edges == Qt::TopEdge || edges == Qt::BottomEdge)
        setCursor(Qt::SizeVerCursor);
    else if (edges == Qt::LeftEdge || edges == Qt::RightEdge)
        setCursor(Qt::SizeHorCursor);
    else
        unsetCursor();
    QWidget::mouseMoveEvent(event);
}

void TBrowserForm::mousePressEvent(QMouseEvent* event) {
    const Qt::Edges edges = EdgesAt(event->globalPosition().toPoint());
    if (edges && windowHandle() && !isMaximized()) {
        windowHandle()->startSystemResize(edges);
        return;
    }
    QWidget::mousePressEvent(event);
}

void TBrowserForm::ShowDevTools(const QPoint& at) {
    QWebEnginePage* page = Page();
    if (!page)
        return;
    if (!dev_tools_) {
        auto* tools = new QWebEngineView();
        tools->setAttribute(Qt::WA_DeleteOnClose);
        tools->setWindowTitle(QStringLiteral("DevTools"));
        tools->resize(900, 600);
        page->setDevToolsPage(tools->page());
        dev_tools_ = tools;
    }
    Q_UNUSED(at);  // the element under the context menu is the one the menu was opened on
    page->triggerAction(QWebEnginePage::InspectElement);
    dev_tools_->show();
}

void TBrowserForm::BeforeDownload(QWebEngineDownloadRequest* download) {
    const QUrl url = download->url();
    DebugOutput("OriginalUrl:%s\n", url.toString().toUtf8().constData());
    // Only the base name: a suggested name never climbs out of the folder.
    const QString file_name = QFileInfo(download->suggestedFileName()).fileName();
    const bool open_when_done = OpensWhenDone(url);
    if (open_when_done) {
        const QString folder = MakeTempDir(QStringLiteral("Download"));
        ClearDir(folder);
        download->setDownloadDirectory(folder);
        download->setDownloadFileName(file_name);
    } else {
        const QString chosen =
            Desktop().save_file_name(QFileInfo(QDir(download->downloadDirectory()), file_name).absoluteFilePath());
        if (chosen.isEmpty()) {
            download->cancel();
            return;
        }
        download->setDownloadDirectory(QFileInfo(chosen).absolutePath());
        download->setDownloadFileName(QFileInfo(chosen).fileName());
    }
    connect(download, &QWebEngineDownloadRequest::receivedBytesChanged, this,
            [this, download, open_when_done] { DownloadUpdated(download, open_when_done); });
    connect(download, &QWebEngineDownloadRequest::isFinishedChanged, this,
            [this, download, open_when_done] { DownloadUpdated(download, open_when_done); });
    download->accept();
}

void TBrowserForm::DownloadUpdated(QWebEngineDownloadRequest* download, bool open_when_done) {
    const qint64 total = download->totalBytes();
    const int percent = download->isFinished() && download->state() == QWebEngineDownloadRequest::DownloadCompleted
                            ? 100
                            : total > 0 ? static_cast<int>(download->receivedBytes() * 100 / total) : 0;
    const QString path = QFileInfo(QDir(download->downloadDirectory()), download->downloadFileName()).absoluteFilePath();
    DebugOutput("FullPath: %s %s %d\n", path.toUtf8().constData(), download->isFinished() ? "T" : "F", percent);
    const bool finished = percent == 100 && QFileInfo::exists(path) &&
                          !(LastOpenedDownloadIdSet && LastOpenedDownloadId == download->id());
    if (!finished) {
        if (percent >= 1 && percent <= 99) {
            DownloadPb->setValue(percent);
            if (!DownloadPb->isVisible()) {
                DownloadPb->show();
                LayOut();
            }
        }
        return;
    }
    LastOpenedDownloadId = download->id();
    LastOpenedDownloadIdSet = true;
    if (DownloadPb->isVisible()) {
        DownloadPb->hide();
        LayOut();
    }
    // A download is never run: only documents go to their default program, everything else is shown.
    if (open_when_done && IsOpenableDocument(path)) {
        if (Desktop().open_file(path))
            close();
        return;
    }
    Desktop().reveal(path);
}

}  // namespace room
