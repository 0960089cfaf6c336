#include "shell/AboutForm.h"

#include <QCoreApplication>
#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>

#include "Common/Utils.h"
#include "platform/process/ProgramFiles.h"
#include "shell/DisplayList.h"
#include "shell/Global.h"

namespace shell {

namespace {

constexpr int FORM_WIDTH = 496;
constexpr int FORM_HEIGHT = 376;
constexpr int MARGIN = 8;

QImage Resource(const char* name) {
    QImage picture;
    common::LoadResourceBitmap(picture, QString::fromLatin1(name));
    return picture;
}

QString VersionOf(const QString& path) {
    QString text;
    common::GetFileVersionText(path, text);
    return text;
}

QFont YaHei(const char* family, int point_size) {
    QFont font(QString::fromLatin1(family));
    if (point_size > 0) {
        font.setPixelSize(point_size);
    }
    return font;
}

}  // namespace

TAboutForm::TAboutForm(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("关于"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    resize(FORM_WIDTH, FORM_HEIGHT);
    const TNvDisplay* primary = GetPrimaryDisplay();
    const common::TRect& w = primary->WorkArea;
    const int s = primary->Scale > 0 ? primary->Scale : 100;
    move((w.Right - w.Left - FORM_WIDTH * s / 100) / 2, (w.Bottom - w.Top - FORM_HEIGHT * s / 100) / 2);

    BkgRect = new QWidget(this);
    BkgRect->setGeometry(MARGIN, MARGIN, FORM_WIDTH - 2 * MARGIN, FORM_HEIGHT - 2 * MARGIN);
    BkgRect->setStyleSheet(QStringLiteral("background-color: #F8F8F8; border: 1px solid #CCCCCC;"));
    BkgRect->setMouseTracking(true);
    BkgRect->installEventFilter(this);
    auto* glow = new QGraphicsDropShadowEffect(BkgRect);
    glow->setBlurRadius(MARGIN);
    glow->setOffset(0, 0);
    glow->setColor(QColor(0, 0, 0, 128));
    BkgRect->setGraphicsEffect(glow);
    CloseImage = new TButtonImage(BkgRect, 436, 0, 30);
    CloseImage->setGeometry(436, 0, 44, 30);
    CloseImage->SetPicture(Resource("ABOUT_CLOSE"));
    CloseImage->OnClick = [this] { Button1Click(); };
    CloseImage->hide();
    Label2 = new QLabel(QStringLiteral("Quenmar"), BkgRect);
    Label2->setGeometry(88, 152, 305, 29);
    Label2->setFont(YaHei("Microsoft YaHei", 24));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setStyleSheet(QStringLiteral("color: #333333; border: none;"));
    MainImage = new QLabel(BkgRect);
    MainImage->setGeometry(204, 64, 72, 72);
    MainImage->setPixmap(QPixmap::fromImage(Resource("ABOUT_LOGO")));
    MainImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    MainImage->setStyleSheet(QStringLiteral("border: none;"));
    Label4 = new QLabel(QStringLiteral("关于……"), BkgRect);
    Label4->move(12, 12);
    Label4->setFont(YaHei("Microsoft YaHei UI", 0));
    Label4->setStyleSheet(QStringLiteral("color: #333333; border: none;"));
    Label4->adjustSize();
    SubVerMemo = new QPlainTextEdit(this);
    SubVerMemo->setGeometry(52, 224, 389, 121);
    SubVerMemo->setReadOnly(true);

    const QString folder = common::GetAppPath();
    SubVerMemo->appendPlainText(QStringLiteral("TessalyShell: ") +
                                VersionOf(QCoreApplication::applicationFilePath()));
    const std::pair<const char*, const char*> companions[] = {
        {"QorRoom.exe", "Tessaly: "}, {"Skylo.exe", "流媒体: "}, {"Vistrel.exe", "Polvane: "}};
    for (const auto& [program, prefix] : companions) {
        if (platform::process::ProgramExistsIn(folder.toStdString(), program)) {
            const QString path =
                QString::fromStdString(platform::process::ProgramPathIn(folder.toStdString(), program).string());
            SubVerMemo->appendPlainText(QString::fromUtf8(prefix) + VersionOf(path));
        }
    }

    Timer1.SetOnTimer([this] { Timer1Timer(); });
    Timer1.SetEnabled(true);
}

TAboutForm::~TAboutForm() {
    // As the shell always had it: any box that goes clears the pointer, newest or not.
    AboutForm = nullptr;
}

void TAboutForm::Timer1Timer() {
    close();
}

void TAboutForm::Button1Click() {
    close();
}

void TAboutForm::BkgRectMouseMove(QPoint at) {
    CloseImage->setVisible(CloseImage->geometry().contains(at));
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == BkgRect && event->type() == QEvent::MouseMove) {
        BkgRectMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace shell
