#include "Common/AboutForm.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "Common/DialogPictures.h"
#include "Common/FormLook.h"
#include "Common/Utils.h"
#include "platform/log/Log.h"

namespace common {

TAboutForm* AboutForm = nullptr;

namespace {

constexpr int kMargin = 8;

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& bounds,
                  const QString& family, int pixel_size, const char* colour) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(bounds);
    QFont font(family);
    font.setPixelSize(pixel_size);
    label->setFont(font);
    label->setStyleSheet(QString("color: %1;").arg(colour));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(false);
    label->setTextFormat(Qt::PlainText);
    return label;
}

bool OpenInBrowser(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

// The background rectangle: light fill with a grey outline.
class BackgroundRect : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(QColor(0xCC, 0xCC, 0xCC));
        painter.setBrush(QColor(0xF8, 0xF8, 0xF8));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

}  // namespace

TAboutForm::TAboutForm(QObject* owner, const QString& maker_web_address)
    : QDialog(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      Timer1(3000),
      maker_web_address_(maker_web_address),
      url_opener_(OpenInBrowser) {
    setObjectName("AboutForm");
    setWindowTitle(QStringLiteral("关于"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    if (owner != nullptr) {
        connect(owner, &QObject::destroyed, this, &QObject::deleteLater);
    }

    BkgRect = new BackgroundRect(this);
    BkgRect->setObjectName("BkgRect");
    BkgRect->setMouseTracking(true);
    BkgRect->installEventFilter(this);
    GlowEffect1 = AddGlowEffect(BkgRect, kMargin);

    const QString yahei = QStringLiteral("Microsoft YaHei");
    CloseImage = new QLabel(BkgRect);
    CloseImage->setObjectName("CloseImage");
    CloseImage->setPixmap(QPixmap::fromImage(pictures::CloseMark()));
    // The mark has no action; the background keeps seeing the pointer over it.
    CloseImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    CloseImage->hide();

    Label1 = MakeLabel(BkgRect, "Label1", maker_web_address_, QRect(100, 332, 280, 21), yahei, 14, "#666666");
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->installEventFilter(this);
    Label1->hide();
    Label2 = MakeLabel(BkgRect, "Label2", QStringLiteral("Duvela"), QRect(100, 168, 280, 29), yahei, 24,
                       "#333333");
    MainImage = new QLabel(BkgRect);
    MainImage->setObjectName("MainImage");
    MainImage->setGeometry(204, 80, 72, 72);
    MainImage->setPixmap(QPixmap::fromImage(pictures::ProductLogo()));
    MainImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    VerLabel = MakeLabel(BkgRect, "VerLabel", QStringLiteral("内部版本: "), QRect(100, 288, 280, 17), yahei,
                         14, "#666666");
    Label4 = MakeLabel(BkgRect, "Label4", QStringLiteral("关于Lumora"), QRect(12, 12, 0, 0),
                       QStringLiteral("Microsoft YaHei UI"), 14, "#333333");
    Label4->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label4->adjustSize();

    resize(496, 376);
    LayOut();  // a hidden form hears of its size only when shown
    VerLabel->setText(VersionLine(QCoreApplication::applicationFilePath()));

    Timer1.SetOnTimer([this] { Timer1Timer(); });
    Timer1.SetEnabled(true);
}

TAboutForm::~TAboutForm() {
    AboutForm = nullptr;
}

QString TAboutForm::VersionLine(const QString& program_file) {
    QString version;
    GetFileVersionText(program_file, version);
    return QStringLiteral("内部版本: ") + version;
}

void TAboutForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    LayOut();
}

void TAboutForm::LayOut() {
    BkgRect->setGeometry(rect().adjusted(kMargin, kMargin, -kMargin, -kMargin));
    CloseImage->setGeometry(436, 0, 44, 30);
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == BkgRect && event->type() == QEvent::MouseMove) {
        const QPoint position = static_cast<QMouseEvent*>(event)->position().toPoint();
        BkgRectMouseMove(position.x(), position.y());
    } else if (watched == Label1 && event->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Label1Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutForm::Timer1Timer() {
    close();
}

void TAboutForm::BkgRectMouseMove(int x, int y) {
    CloseImage->setVisible(CloseImage->geometry().contains(x, y));
}

void TAboutForm::Label1Click() {
    const QUrl url(maker_web_address_);
    // Only a web page is opened, whatever the setting holds.
    if (!url.isValid() || (url.scheme() != "https" && url.scheme() != "http")) {
        platform::log::Warning("about box: the maker's address is no web address; not opened");
        return;
    }
    if (!url_opener_(url)) {
        platform::log::Warning("about box: the browser could not be started");
    }
}

}  // namespace common
