#include "shell/BtnForm.h"

#include <QCloseEvent>
#include <QCursor>
#include <QRegion>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include "Board/BoardForm.h"
#include "Common/Utils.h"
#include "Screen/TeamServerState.h"
#include "platform/bus/Bus.h"
#include "platform/process/ProgramFiles.h"
#include "shell/BoardOperations.h"
#include "shell/DisplayList.h"
#include "shell/Global.h"

namespace shell {

namespace {

namespace bus = platform::bus;
namespace x11 = platform::x11;

constexpr int FORM_WIDTH = 560;
constexpr int FORM_HEIGHT = 472;
constexpr int ROW_SIDE = 70;
constexpr int ROW_Y = 392;
constexpr int ROW_STEP = 70;
constexpr bus::UINT WM_ROOM_CMD = 1224;
constexpr bus::WPARAM ROOM_CMD_LESSON_STATE = 1;
constexpr bus::LRESULT ROOM_LESSON_BAR_AWAY = 2;
constexpr int LESSON_POLL_TIMEOUT_MS = 100;
constexpr int LESSON_MISSES = 10;
constexpr double DRAG_THRESHOLD = 5.0;
constexpr int MAIN_ROW_ANNOTATE = 2;
constexpr int MAIN_ROW_BOARD = 3;
constexpr int HIDE_ROW = 4;
constexpr std::size_t TITLE_LIMIT = 255;

QImage Resource(const char* name) {
    QImage picture;
    common::LoadResourceBitmap(picture, QString::fromLatin1(name));
    return picture;
}

const QImage& Normal(int row) {
    return MainBtnBmps[static_cast<std::size_t>(2 * row)];
}

const QImage& Over(int row) {
    return MainBtnBmps[static_cast<std::size_t>(2 * row + 1)];
}

bool Installed(std::initializer_list<std::string_view> candidates) {
    const std::string folder = common::GetAppPath().toStdString();
    for (std::string_view candidate : candidates) {
        if (platform::process::ProgramExistsIn(folder, candidate)) {
            return true;
        }
    }
    return false;
}

bool HasTeamScreens() {
    return screen::ProgramTeamServerState().HasTeamScreens();
}

// Opacity of the buttons after n idle ticks (n before it grows).
double IdleOpacity(int n) {
    if (n < 10) {
        return 1.0;
    }
    if (n <= 15) {
        return (16 - n) / 10.0 + 0.3;
    }
    return 0.3;
}

}  // namespace

bool StationConsoleVisible() {
    return x11::IsVisibleWindowOf("FMTStationForm", "Polvane控制台");
}

TBtnForm::TBtnForm(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("BtnForm"));
    setWindowTitle(QStringLiteral("按钮窗口"));
    setAttribute(Qt::WA_TranslucentBackground);
    VistrelInstalled = Installed({"Vistrel.exe"});
    QorRoomInstalled = Installed({"QorRoom.exe", "QorRoomStandard.exe", "QorRoomLive.exe"});
    const common::TRect work_area = GetDisplayWorkArea(GetPrimaryDisplay());
    setGeometry(work_area.Right - FORM_WIDTH, work_area.Bottom - FORM_HEIGHT, FORM_WIDTH, FORM_HEIGHT);

    BtnLayout = new QWidget(this);
    BtnLayout->setGeometry(0, 0, FORM_WIDTH, FORM_HEIGHT);
    VistrelImage = new TButtonImage(BtnLayout, 416, ROW_Y, ROW_SIDE);
    MainImage = new TButtonImage(BtnLayout, 486, ROW_Y, ROW_SIDE);
    PptUpImage = new TButtonImage(BtnLayout, 12, ROW_Y, ROW_SIDE);
    CheckinImage = new TButtonImage(BtnLayout, 346, ROW_Y, ROW_SIDE);
    TeamImage = new TButtonImage(BtnLayout, 276, ROW_Y, ROW_SIDE);
    HideImage = new TButtonImage(this, 530, 380, 30);
    VistrelImage->SetPicture(Normal(1));
    CheckinImage->SetPicture(Normal(0));
    TeamImage->SetPicture(Normal(5));
    PptUpImage->SetPicture(Resource("BTN_PPT_UP"));
    PptUpImage->SetOpacity(0.3);
    HideImage->SetPicture(Resource("BTN_HIDE"));
    MainImage->OnClick = [this] { MainImageClick(); };
    MainImage->OnMouseDown = [this](QPointF at) { MainImageMouseDown(at); };
    MainImage->OnMouseMove = [this](QPointF at, Qt::MouseButtons buttons) { return MainImageMouseMove(at, buttons); };
    VistrelImage->OnClick = [this] { VistrelImageClick(); };
    CheckinImage->OnClick = [this] { CheckinImageClick(); };
    TeamImage->OnClick = [this] { TeamImageClick(); };
    PptUpImage->OnClick = [this] { PptUpImageClick(); };
    HideImage->OnClick = [this] { HideImageClick(); };
    RowImages = {MainImage, VistrelImage, CheckinImage, TeamImage};

    const int main_row = StationConsoleVisible() ? MAIN_ROW_BOARD : MAIN_ROW_ANNOTATE;
    VistrelImage->setVisible(VistrelInstalled);
    CheckinImage->setVisible(QorRoomInstalled);
    TeamImage->setVisible(HasTeamScreens());
    LayoutRow();
    MainImage->SetPicture(Normal(main_row));

    HideTimer = new QTimer(this);
    HideTimer->setInterval(100);
    connect(HideTimer, &QTimer::timeout, this, [this] { HideTimerTimer(); });
    HideTimer->start();
}

void TBtnForm::SetCursorProbe(std::function<QPoint()> probe) {
    cursor_ = std::move(probe);
}

void TBtnForm::LayoutRow() {
    int x = MainImage->x() - ROW_STEP;
    for (TButtonImage* image : {VistrelImage, CheckinImage, TeamImage}) {
        if (image->isVisibleTo(BtnLayout)) {
            image->move(x, image->y());
            x -= ROW_STEP;
        }
    }
    ReShape();
}

// Only the visible buttons show and take clicks, with or without a compositor.
void TBtnForm::ReShape() {
    QRegion shape;
    if (HideImage->isVisibleTo(this)) {
        shape += HideImage->geometry();
    }
    if (BtnLayout->isVisibleTo(this)) {
        for (TButtonImage* image : {MainImage, VistrelImage, CheckinImage, TeamImage, PptUpImage}) {
            if (image->isVisibleTo(BtnLayout)) {
                shape += image->geometry();
            }
        }
    }
    // An empty mask would show the whole window: keep one corner pixel instead.
    setMask(shape.isEmpty() ? QRegion(0, 0, 1, 1) : shape);
}

void TBtnForm::SetOnline(bool value) {
    if (value != Online) {
        Online = value;
        if (!Online) {
            ClearAllPages();
        }
    }
}

void TBtnForm::PollLesson() {
    const bus::HWND room = bus::FindWindow("FMTRoomMainForm", "RoomMainForm");
    if (room == bus::kNoWindow) {
        if (Online) {
            Online = false;
            ClearAllPages();
        }
        return;
    }
    const std::optional<bus::LRESULT> answer =
        bus::SendMessageTimeout(room, WM_ROOM_CMD, ROOM_CMD_LESSON_STATE, 0, LESSON_POLL_TIMEOUT_MS);
    if (answer && *answer > 0) {
        MissCount = 0;
        BarAway = *answer == ROOM_LESSON_BAR_AWAY;
    } else if (MissCount < INT32_MAX) {
        ++MissCount;
    }
    SetOnline(MissCount < LESSON_MISSES);
}

bool TBtnForm::PointerOverButtons() const {
    const QPoint physical = cursor_ ? cursor_() : QCursor::pos();
    const int scale = GetPrimaryDisplay()->Scale > 0 ? GetPrimaryDisplay()->Scale : 100;
    const QPoint at(physical.x() * 100 / scale - x(), physical.y() * 100 / scale - y());
    if (MainImage->geometry().contains(at) || HideImage->geometry().contains(at)) {
        return true;
    }
    for (const TButtonImage* image : {CheckinImage, VistrelImage, TeamImage}) {
        if (image->isVisibleTo(BtnLayout) && image->geometry().contains(at)) {
            return true;
        }
    }
    return false;
}

void TBtnForm::HideTimerTimer() {
    PollLesson();
    CheckinImage->setVisible(QorRoomInstalled && (!Online || BarAway));
    ++TickCount;
    if (TickCount % 10 == 0) {
        const bool show = FindSlideshow() != 0 && BtnLayout->isVisibleTo(this);
        if (PptUpImage->isVisibleTo(BtnLayout) != show) {
            PptUpImage->setVisible(show);
        }
    }
    TeamImage->setVisible(HasTeamScreens());
    LayoutRow();
    double opacity = 1.0;
    if (PointerOverButtons()) {
        IdleTicks = 0;
    } else {
        opacity = IdleOpacity(IdleTicks);
        ++IdleTicks;
    }
    for (TButtonImage* image : {MainImage, HideImage, VistrelImage, CheckinImage, TeamImage}) {
        image->SetOpacity(opacity);
    }
}

void TBtnForm::HideImageClick() {
    ButtonsHidden = !ButtonsHidden;
    BtnLayout->setVisible(!ButtonsHidden);
    HideImage->SetPicture(ButtonsHidden ? Over(HIDE_ROW) : Normal(HIDE_ROW));
    ReShape();
}

void TBtnForm::MainImageMouseDown(QPointF at) {
    DragStartX = static_cast<std::int32_t>(at.x());
    DragStartY = static_cast<std::int32_t>(at.y());
}

bool TBtnForm::MainImageMouseMove(QPointF at, Qt::MouseButtons buttons) {
    if (!(buttons & Qt::LeftButton)) {
        return false;
    }
    if (std::abs(at.x() - DragStartX) > DRAG_THRESHOLD || std::abs(at.y() - DragStartY) > DRAG_THRESHOLD) {
        if (QWindow* window = windowHandle()) {
            window->startSystemMove();
        }
        return true;
    }
    return false;
}

x11::WindowId TBtnForm::FindSlideshow() {
    const std::vector<x11::WindowId> windows = x11::TopLevelWindows();
    const x11::WindowId own = static_cast<x11::WindowId>(winId());
    auto it = std::find(windows.begin(), windows.end(), own);
    if (it == windows.end()) {
        return 0;
    }
    for (++it; it != windows.end(); ++it) {
        const std::optional<x11::WindowInfo> info = x11::Describe(*it);
        if (!info || !info->visible || info->owner != 0) {
            continue;
        }
        const QString title = QString::fromStdString(info->title).left(static_cast<qsizetype>(TITLE_LIMIT));
        if (title.startsWith(QStringLiteral("PowerPoint"))) {
            SlideShowKind = 0;
            return *it;
        }
        if (title.startsWith(QStringLiteral("WPS演示 幻灯片放映"))) {
            SlideShowKind = 1;
            return *it;
        }
    }
    return 0;
}

void TBtnForm::closeEvent(QCloseEvent* event) {
    // The bar stays while the program's board exists.
    if (BoardForm != nullptr) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

}  // namespace shell
