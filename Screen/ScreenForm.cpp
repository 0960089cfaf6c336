#include "Screen/ScreenForm.h"

#include <QCoreApplication>
#include <QFont>
#include <QGroupBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

#include <exception>

#include "Board/ContainerServices.h"
#include "Common/DisplayList.h"
#include "Common/FormLook.h"
#include "Common/HostBuild.h"
#include "Screen/SpeedButton.h"
#include "Screen/TeamDm.h"
#include "Screen/TeamServerState.h"
#include "platform/log/Log.h"

namespace screen {
namespace {

constexpr int kFormWidth = 612;
constexpr int kFormHeight = 222;
// The form's height beyond GroupRect: its top margin and the row of OK and Cancel below it.
constexpr int kFormHeightBeyondGroupRect = 66;
// OK and Cancel are anchored to the bottom edge: their top stays this far above it.
constexpr int kButtonRowFromBottom = kFormHeight - 176;
// GroupRect's height with the mode buttons alone.
constexpr int kModeRowHeight = 70;

// Group buttons follow the main screen's button three to a row; place 0 is the main screen's.
constexpr int kButtonColumns = 3;
constexpr int kButtonColumnStep = 180;
constexpr int kButtonRowStep = 60;
constexpr int kButtonLeft = 26;
constexpr int kButtonTop = 32;
constexpr int kSubScreenButtonWidth = 160;
constexpr int kSubScreenButtonHeight = 40;
// SubScreenBox's height beyond its rows of buttons.
constexpr int kSubScreenBoxMargin = 36;

const QString kFontFamily = QStringLiteral("Microsoft YaHei");

QFont DesignFont(int pixel_size) {
    QFont font(kFontFamily);
    font.setPixelSize(pixel_size);
    return font;
}

QPoint SubScreenButtonPlace(int place) {
    return {(place % kButtonColumns) * kButtonColumnStep + kButtonLeft,
            (place / kButtonColumns) * kButtonRowStep + kButtonTop};
}

// The design's rectangle: a white fill with a light grey stroke; it clips its children as every widget does.
class TRectangle : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(QColor::fromRgba(0xFFDDDDDD));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

TSpeedButton* MakeSpeedButton(QWidget* parent, const char* name, const QString& group_name,
                              const QString& text, int pixel_size, const QRect& bounds) {
    auto* button = new TSpeedButton(parent);
    button->setObjectName(name);
    button->GroupName = group_name;
    button->setText(text);
    button->setFont(DesignFont(pixel_size));
    button->setGeometry(bounds);
    return button;
}

}  // namespace

TScreenForm::TScreenForm(QWidget* owner, const board::BoardContainer* owner_container,
                         ScreenFormOptions options)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      server_(options.server),
      player_window_(options.player_window ? std::move(options.player_window)
                                           : MakeDesktopPlayerWindowProbe()),
      owner_container_(owner_container) {
    setObjectName("ScreenForm");
    setWindowTitle(QStringLiteral("屏幕控制 "));
    // Closing in any way frees the dialog.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kFormWidth, kFormHeight);

    OkBtn = common::MakePushButton(this, "OkBtn", QStringLiteral("确定"), QRect(187, 176, 100, 32));
    CancelBtn = common::MakePushButton(this, "CancelBtn", QStringLiteral("取消"), QRect(329, 176, 100, 32));
    GroupRect = new TRectangle(this);
    GroupRect->setObjectName("GroupRect");
    GroupRect->setGeometry(12, 8, 588, 156);
    const QString mode_group = QStringLiteral("Mode");
    AloneBtn = MakeSpeedButton(GroupRect, "AloneBtn", mode_group, QStringLiteral("各屏独立显示"), 16,
                               QRect(10, 17, 140, 40));
    AloneBtn->SetPressed(true);
    OnlyBtn = MakeSpeedButton(GroupRect, "OnlyBtn", mode_group, QStringLiteral("仅主屏显示"), 16,
                              QRect(152, 17, 140, 40));
    // Only the main screen cannot be chosen here.
    OnlyBtn->setEnabled(false);
    SyncBtn = MakeSpeedButton(GroupRect, "SyncBtn", mode_group, QStringLiteral("屏幕广播"), 16,
                              QRect(295, 17, 140, 40));
    CompareBtn = MakeSpeedButton(GroupRect, "CompareBtn", mode_group, QStringLiteral("多屏对比"), 16,
                                 QRect(438, 17, 140, 40));
    SubScreenBox = new QGroupBox(QStringLiteral("屏幕列表"), GroupRect);
    SubScreenBox->setObjectName("SubScreenBox");
    SubScreenBox->setFont(DesignFont(16));
    SubScreenBox->setGeometry(8, 65, 572, 86);
    ScreenMainBtn =
        MakeSpeedButton(SubScreenBox, "ScreenMainBtn", QStringLiteral("X"), QStringLiteral("主  屏"), 18,
                        QRect(SubScreenButtonPlace(0), QSize(160, 40)));
    ScreenMainBtn->SetPressed(true);
    ScreenMainBtn->Tag = 0;

    connect(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    connect(AloneBtn, &QToolButton::clicked, this, [this] { AloneBtnClick(); });
    connect(OnlyBtn, &QToolButton::clicked, this, [this] { OnlyBtnClick(); });
    connect(SyncBtn, &QToolButton::clicked, this, [this] { SyncBtnClick(); });
    connect(CompareBtn, &QToolButton::clicked, this, [this] { CompareBtnClick(); });
    connect(ScreenMainBtn, &QToolButton::clicked, this, [this] { SubScreenBtnClick(*ScreenMainBtn); });

    PlaceOverPrimaryWorkArea();
    ResetWithoutPlayerWindow();
    CreateSubScreenButtons();
    const ScreenModeState applied = State().ScreenMode();
    PendingMode = applied.ScreenMode;
    PendingSyncScreen = applied.SyncScreen;
    PendingCompareSet = applied.CompareSet;
    UpdateView();
    State().SetScreenForm(this);
}

TScreenForm::~TScreenForm() {
    TeamServerState& state = State();
    if (state.ScreenForm() == this) {
        state.SetScreenForm(nullptr);
    }
}

TTeamDm* TScreenForm::Server() const {
    return server_ != nullptr ? server_ : TeamDm.load();
}

TeamServerState& TScreenForm::State() const {
    TTeamDm* server = Server();
    return server != nullptr ? server->State() : ProgramTeamServerState();
}

void TScreenForm::PlaceOverPrimaryWorkArea() {
    try {
        const common::TNvDisplay* primary = common::GetPrimaryDisplay();
        const common::TRect work_area = primary->WorkArea;
        move((work_area.Width() - kFormWidth * primary->Scale / 100) / 2,
             (work_area.Height() - kFormHeight * primary->Scale / 100) / 2);
    } catch (const std::exception&) {
        // The owner places the dialog again before showing it; without a primary display it stays where the
        // window system puts it.
        platform::log::Warning("screen-control dialog: no primary display to centre on");
    }
}

void TScreenForm::ResetWithoutPlayerWindow() {
    const ScreenModeState applied = State().ScreenMode();
    const bool needs_player = applied.ScreenMode == kScreenModeCompare ||
                              (applied.ScreenMode == kScreenModeBroadcast && applied.SyncScreen != 0);
    if (!needs_player || player_window_->IsPlayerShown()) {
        return;
    }
    State().ResetScreenMode();
    PushStatus();
}

void TScreenForm::CreateSubScreenButtons() {
    SubScreenBtns.reserve(kGroupCount);
    for (int num = 1; num <= kGroupCount; ++num) {
        auto* button = new TSpeedButton(SubScreenBox);
        button->setObjectName(QStringLiteral("SubScreen%1").arg(num));
        button->setText(QStringLiteral("小组屏 %1").arg(num));
        button->setFont(ScreenMainBtn->font());
        button->setGeometry(
            QRect(SubScreenButtonPlace(num), QSize(kSubScreenButtonWidth, kSubScreenButtonHeight)));
        button->Tag = num;
        connect(button, &QToolButton::clicked, this, [this, button] { SubScreenBtnClick(*button); });
        SubScreenBtns.push_back(button);
    }
}

void TScreenForm::UpdateView() {
    const TeamServerState& state = State();
    int visible_buttons = 0;
    for (TSpeedButton* button : SubScreenBtns) {
        const std::shared_ptr<TTeamScreen> screen = state.FindTeamScreen(button->Tag);
        const bool online = screen != nullptr && screen->IsOnline();
        button->setVisible(online);
        if (online) {
            ++visible_buttons;
            button->move(SubScreenButtonPlace(visible_buttons));
        }
    }

    AloneBtn->SetPressed(PendingMode == kScreenModeEachAlone);
    OnlyBtn->SetPressed(PendingMode == kScreenModeMainOnly);
    SyncBtn->SetPressed(PendingMode == kScreenModeBroadcast);
    CompareBtn->SetPressed(PendingMode == kScreenModeCompare);

    const bool lists_screens = PendingMode == kScreenModeBroadcast || PendingMode == kScreenModeCompare;
    SubScreenBox->setVisible(lists_screens);
    const int rows = (visible_buttons + kButtonColumns) / kButtonColumns;
    SubScreenBox->resize(SubScreenBox->width(), rows * kButtonRowStep + kSubScreenBoxMargin);
    const int group_rect_height = kModeRowHeight + (lists_screens ? SubScreenBox->height() : 0);
    GroupRect->resize(GroupRect->width(), group_rect_height);
    setFixedSize(kFormWidth, group_rect_height + kFormHeightBeyondGroupRect);

    ScreenMainBtn->setEnabled(PendingMode == kScreenModeBroadcast);
    ScreenMainBtn->SetPressed(PendingMode == kScreenModeBroadcast && PendingSyncScreen == 0);
    for (TSpeedButton* button : SubScreenBtns) {
        const bool chosen = (PendingMode == kScreenModeCompare && PendingCompareSet.contains(button->Tag)) ||
                            (PendingMode == kScreenModeBroadcast && button->Tag == PendingSyncScreen);
        button->SetPressed(chosen);
    }

    const ScreenModeState applied = state.ScreenMode();
    bool changed = false;
    if (PendingMode != applied.ScreenMode) {
        changed = true;
    } else if (PendingMode == kScreenModeBroadcast) {
        changed = PendingSyncScreen != applied.SyncScreen;
    } else if (PendingMode == kScreenModeCompare) {
        changed = !PendingCompareSet.empty() && PendingCompareSet != applied.CompareSet;
    }
    OkBtn->setEnabled(changed);
    CancelBtn->setText(changed ? QStringLiteral("取消") : QStringLiteral("关闭"));
}

void TScreenForm::AloneBtnClick() {
    PendingMode = kScreenModeEachAlone;
    UpdateView();
}

void TScreenForm::OnlyBtnClick() {
    PendingMode = kScreenModeMainOnly;
    UpdateView();
}

void TScreenForm::SyncBtnClick() {
    PendingMode = kScreenModeBroadcast;
    PendingSyncScreen = 0;
    // One radio group with the main screen's button: one source at a time.
    for (TSpeedButton* button : SubScreenBtns) {
        button->GroupName = QStringLiteral("X");
    }
    UpdateView();
}

void TScreenForm::CompareBtnClick() {
    PendingMode = kScreenModeCompare;
    PendingCompareSet.clear();
    // Each button a group of its own, so they toggle independently.
    for (TSpeedButton* button : SubScreenBtns) {
        button->GroupName = QStringLiteral("X%1").arg(button->Tag);
    }
    UpdateView();
}

void TScreenForm::SubScreenBtnClick(const TSpeedButton& sender) {
    if (PendingMode == kScreenModeCompare && sender.Tag > 0) {
        if (!PendingCompareSet.erase(sender.Tag)) {
            PendingCompareSet.insert(sender.Tag);
        }
    } else if (PendingMode == kScreenModeBroadcast) {
        PendingSyncScreen = sender.Tag;
    }
    UpdateView();
}

void TScreenForm::OkBtnClick() {
    const bool kelvane = common::CurrentHostBuild() == common::HostBuild::Kelvane;
    OkBtn->setEnabled(false);
    const QPointer<TScreenForm> alive(this);
    QCoreApplication::processEvents();
    if (alive.isNull()) {
        return;
    }

    TeamServerState& state = State();
    ScreenModeState applied = state.ScreenMode();
    // Kelvane first ends a running broadcast or compare, so the group screens leave it before the new choice.
    if (kelvane && (applied.ScreenMode == kScreenModeBroadcast || applied.ScreenMode == kScreenModeCompare)) {
        applied.ScreenMode = kScreenModeEachAlone;
        state.SetScreenMode(applied);
        PushStatus();
    }
    if (PendingMode == kScreenModeCompare && PendingCompareSet.empty()) {
        // Nothing to compare: the dialog stays open. Skylo must stop a desktop push that the broadcast just
        // ended, or it would go on while the group screens show their own pictures.
        HandPushTargetsToSkylo();
        return;
    }
    state.SetScreenMode(ScreenModeState{PendingMode, PendingSyncScreen, PendingCompareSet});
    UpdateView();
    PushStatus();
    HandPushTargetsToSkylo();
    close();
}

void TScreenForm::CancelBtnClick() {
    if (!OkBtn->isEnabled()) {
        close();
        return;
    }
    const ScreenModeState applied = State().ScreenMode();
    PendingMode = applied.ScreenMode;
    PendingSyncScreen = applied.SyncScreen;
    PendingCompareSet = applied.CompareSet;
    UpdateView();
}

void TScreenForm::PushStatus() {
    if (TTeamDm* server = Server()) {
        server->SendTeamScreenStatus();
    }
}

void TScreenForm::HandPushTargetsToSkylo() {
    TTeamDm* server = Server();
    if (server == nullptr) {
        return;
    }
    if (common::CurrentHostBuild() == common::HostBuild::Orvel) {
        server->SendRtspList();
        return;
    }
    const common::TNvDisplay* display = owner_container_ != nullptr ? owner_container_->Display() : nullptr;
    server->SendRtspList(display != nullptr ? display->DeviceName : QString());
}

void TScreenForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int button_top = height() - kButtonRowFromBottom;
    OkBtn->move(OkBtn->x(), button_top);
    CancelBtn->move(CancelBtn->x(), button_top);
}

ScreenFormLink MakeScreenFormLink() {
    return {
        [](const TScreenForm& form) { return form.isVisible(); },
        [](TScreenForm& form) { form.UpdateView(); },
    };
}

}  // namespace screen
