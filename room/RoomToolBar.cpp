// The class tool bar of the room form: dock modes, pictures and paint, hover, the drag of the floating bar,
// the action clicks, the one-second timer and the close handler.
#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "Common/FormLook.h"
#include "Common/Utils.h"
#include "platform/bus/Bus.h"
#include "room/BarItem.h"
#include "room/BarRect.h"
#include "room/LessonState.h"
#include "room/PageWindow.h"
#include "room/RoomMainForm.h"
#include "room/SysConfig.h"

namespace room {

const std::array<const char*, 9> BarItemNames = {"SIGNIN", "PUSH",    "PICK", "ASK", "GROUP",
                                                  "OTHER",  "HISTORY", "OVER", "DOWN"};
const std::array<const char*, 8> BarActions = {"signIn", "sendAct",    "pick",     "ask",
                                               "grouping", "other", "historyAct", "classOver"};

namespace {

constexpr int kBarWidth = 60;
constexpr int kBarHeight = 510;
constexpr int kItemHeight = 60;
constexpr int kDownHeight = 30;
constexpr int kDownTag = 9;
constexpr int kAskTag = 4;
constexpr int kOtherTag = 6;
constexpr double kDragThreshold = 2.0;
// The glow's reach around the floating bar.
constexpr int kGlowMargin = 5;
const char* const kSlideShowPrefixes[] = {"PowerPoint", "WPS演示 幻灯片放映"};

// The logo, anchored left and bottom of the bar.
class LogoWidget : public QWidget {
  public:
    LogoWidget(QWidget* parent, const QImage& logo) : QWidget(parent), logo_(logo) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(rect(), logo_);
    }

  private:
    const QImage& logo_;
};

// Enables the timer again however the tick ends.
struct ReEnable {
    common::FormTimer& timer;
    ~ReEnable() { timer.SetEnabled(true); }
};

}  // namespace

void TRoomMainForm::CreateToolBar() {
    LoadBarPictures();
    BarRect = new TBarRect(BkgRect);
    BarRect->setObjectName(QStringLiteral("BarRect"));
    BarRect->OnPaint = [this](QPainter& painter) { BarRectPaint(painter); };
    for (int tag = 1; tag <= 9; ++tag) {
        auto* item = new TBarItem(BarRect, tag);
        item->setGeometry(0, (tag - 1) * kItemHeight, kBarWidth, tag == kDownTag ? kDownHeight : kItemHeight);
        item->OnMouseDown = [this](int t) { SigninLayoutMouseDown(t); };
        item->OnMouseUp = [this](int t) { SigninLayoutMouseUp(t); };
        item->OnMouseEnter = [this](int t) { SigninLayoutMouseEnter(t); };
        item->OnMouseLeave = [this](int t) { SigninLayoutMouseLeave(t); };
        if (tag == kDownTag)
            item->OnClick = [this](int t) { DownLayoutClick(t); };
        else
            item->OnClick = [this](int t) { SigninLayoutClick(t); };
        BarItems[tag - 1] = item;
    }
    LogoImage = new LogoWidget(BarRect, LogoBitmap);
    LogoImage->setObjectName(QStringLiteral("LogoImage"));
    LogoImage->hide();
    BarRect->OnResize = [this] { LogoImage->setGeometry(0, BarRect->height() - kBarWidth, kBarWidth, kBarWidth); };
    PutBarInto(BkgRect);
    GlowEffect1 = common::AddGlowEffect(BkgRect, kGlowMargin);
    Timer1.SetOnTimer([this] { Timer1Timer(); });
    DragTimer.SetOnTimer([this] { DragTimerTimer(); });
    CursorPos = [] { return QCursor::pos(); };
    LeftButtonDown = [] { return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0; };
}

void TRoomMainForm::LoadBarPictures() {
    static const char* const suffixes[] = {"_NORMAL", "_OVER", "_SELECT"};
    for (std::size_t index = 0; index < BarBitmaps.size(); ++index)
        common::LoadResourceBitmap(BarBitmaps[index], QString::fromLatin1(BarItemNames[index / 3]) +
                                                  QString::fromLatin1(suffixes[index % 3]));
    common::LoadResourceBitmap(LiveCloudBitmap, QStringLiteral("OTHER_CLOUD"));
    common::LoadResourceBitmap(LiveLocalBitmap, QStringLiteral("OTHER_LOCAL"));
    common::LoadResourceBitmap(AskFlashBitmap, QStringLiteral("ASK_FLASH"));
    common::LoadResourceBitmap(LogoBitmap, QStringLiteral("LOGO"));
}

// The bar fills its parent, the floating frame or the page window's strip.
void TRoomMainForm::PutBarInto(QWidget* parent) {
    if (BarRect->parentWidget() == parent && parent->layout())
        return;
    BarRect->setParent(parent);
    if (!parent->layout()) {
        auto* layout = new QVBoxLayout(parent);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    parent->layout()->addWidget(BarRect);
    BarRect->show();
    parent->layout()->activate();
}

void TRoomMainForm::SetDockMode(int mode) {
    DockMode = mode;
    if (ClassroomPage)
        ClassroomPage->SetShown(mode == 2);
    BkgRect->setVisible(mode == 1 && InClass);
    QWidget* strip = ClassroomPage ? ClassroomPage->DockStrip() : nullptr;
    PutBarInto(mode == 2 && strip ? strip : BkgRect);
    BarRect->OnResize();  // a hidden bar gets its resize event only when shown
    LogoImage->setVisible(mode == 2);
    BarItems[kDownTag - 1]->setVisible(LogoImage->isHidden());
    if (!BkgRect->isHidden())
        SelectedItem = 0;
}

void TRoomMainForm::RepaintBar() {
    BarRect->update();
}

void TRoomMainForm::FormShow() {
    BkgRect->setGeometry(width() - kBarWidth, (height() - kBarHeight) / 2, kBarWidth, kBarHeight);
    PlaceSignCodeBox();
    Timer1.SetEnabled(true);
}

void TRoomMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
    // Before the window is mapped, so it never takes a click beside the bar.
    ApplyShape();
}

const QImage& TRoomMainForm::ItemPicture(int tag) const {
    if (tag == kAskTag && RemindCount >= 1 && BarTick % 2 == 0)
        return AskFlashBitmap;
    if (tag == kOtherTag && (LiveStatus != 0 || RecordStatus != 0))
        return LiveStatus != 0 ? LiveCloudBitmap : LiveLocalBitmap;
    const int state = tag == SelectedItem ? 2 : tag == HoverItem ? 1 : 0;
    return BarBitmaps[static_cast<std::size_t>((tag - 1) * 3 + state)];
}

void TRoomMainForm::BarRectPaint(QPainter& painter) {
    if (!SysConfig)
        return;
    for (const TBarItem* item : BarItems) {
        if (!item->isHidden())
            painter.drawImage(QRectF(item->geometry()), ItemPicture(item->Tag()));
    }
}

void TRoomMainForm::SigninLayoutMouseEnter(int tag) {
    HoverItem = tag;
    RepaintBar();
}

void TRoomMainForm::SigninLayoutMouseLeave(int) {
    HoverItem = 0;
    RepaintBar();
}

void TRoomMainForm::SigninLayoutMouseDown(int) {
    if (BarRect->parentWidget() != BkgRect)
        return;
    BarDragged = false;
    DragOrigin = CursorPos();
    DragTimer.SetEnabled(true);
}

void TRoomMainForm::SigninLayoutMouseUp(int) {
    BarDragged = false;
}

void TRoomMainForm::DragTimerTimer() {
    if (!LeftButtonDown()) {
        DragTimer.SetEnabled(false);
        return;
    }
    const QPoint cursor = CursorPos();
    if (std::hypot(cursor.x() - DragOrigin.x(), cursor.y() - DragOrigin.y()) > kDragThreshold) {
        BarDragged = true;
        MoveBar(cursor);
    }
}

void TRoomMainForm::MoveBar(QPoint cursor) {
    int x = BkgRect->x() + cursor.x() - DragOrigin.x();
    int y = BkgRect->y() + cursor.y() - DragOrigin.y();
    x = std::max(0, std::min(width() - BkgRect->width(), x));
    y = std::max(0, std::min(height() - BkgRect->height(), y));
    BkgRect->move(x, y);
    update();
    DragOrigin = cursor;
}

void TRoomMainForm::SigninLayoutClick(int tag) {
    if (BarDragged || tag < 1 || tag > static_cast<int>(BarActions.size()))
        return;
    if (BarRect->parentWidget() == BkgRect)
        SetDockMode(2);
    const QString url = (SysConfig ? SysConfig->host : QString()) + QStringLiteral("attendClass/") +
                        QString::fromLatin1(BarActions[static_cast<std::size_t>(tag - 1)]);
    if (ClassroomPage)
        ClassroomPage->RunPageFunction(QStringLiteral("loadUrl('%1')").arg(url));
}

void TRoomMainForm::DownLayoutClick(int) {
    if (!BarDragged)
        SetDockMode(0);
}

void TRoomMainForm::Timer1Timer() {
    if (!SysConfig)
        return;
    Timer1.SetEnabled(false);
    const ReEnable re_enable{Timer1};
    if (FirstTick) {
        FirstTick = false;
        const bool no_host = platform::bus::FindWindow("FMTNavMainForm", "") == platform::bus::kNoWindow &&
                             platform::bus::FindWindow("FMTKvMainForm", "") == platform::bus::kNoWindow;
        if (BarRect->parentWidget() == BkgRect && (no_host || SysConfig->isAutoEnter))
            SetDockMode(2);
    }
    ++BarTick;
    if (RemindCount > 0)
        RepaintBar();
    if (InClass) {
        const bool found = FindSlideShowWindow() != 0;
        if (found != SlideShowFound) {
            SlideShowFound = found;
            if (ClassroomPage)
                ClassroomPage->NotifyPptStatus(found ? 1 : 0);
        }
    }
    SignCodeTick();
    CheckCompositing();
}

platform::x11::WindowId TRoomMainForm::FindSlideShowWindow() {
    namespace x11 = platform::x11;
    x11::WindowId start = SlideShowSearchStart;
    if (start == 0) {
        // Only an X11 session has a stacking order to walk.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return 0;
        start = x11::TopLevelOf(static_cast<x11::WindowId>(winId()));
    }
    const std::vector<x11::WindowId> windows = x11::TopLevelWindows();
    auto below = std::find(windows.begin(), windows.end(), start);
    if (below == windows.end())
        return 0;
    for (++below; below != windows.end(); ++below) {
        const std::optional<x11::WindowInfo> info = x11::Describe(*below);
        if (!info || !info->visible || info->owner != 0)
            continue;
        const QString title = QString::fromStdString(info->title).left(255);
        for (const char* prefix : kSlideShowPrefixes) {
            if (!title.isEmpty() && title.startsWith(QString::fromUtf8(prefix)))
                return *below;
        }
    }
    return 0;
}

void TRoomMainForm::FormClose() {
    if (SkyloProcess) {
        SkyloProcess->Terminate(platform::process::kTerminateExitCode);
        SkyloProcess.reset();
    }
    StopCorvane();
}

}  // namespace room
