#include "Kv/StationForm.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QTouchEvent>
#include <QWheelEvent>
#include <cmath>

#include "Board/BoardResources.h"
#include "Common/DisplayList.h"
#include "Common/Global.h"
#include "Kv/Container.h"
#include "Kv/MonitorItem.h"
#include "Kv/NavForm.h"
#include "Kv/VisibleWin.h"

namespace kv {

TStationForm* StationForm = nullptr;

namespace {

constexpr int kTimerMs = 50;
constexpr int kDropMargin = 100;
constexpr QRgb kTiledBackground = 0xFF101010;
constexpr QRgb kPlaceholderFrame = 0xFFFF9E00;

// The window a drag carries, or null when it carries other data or a window that is gone.
TVisibleWin* SourceOf(const QMimeData* data, bool& ours) {
    ours = data != nullptr && data->hasFormat(kVisibleWinMimeType);
    if (!ours) {
        return nullptr;
    }
    bool ok = false;
    const WindowId id = data->data(kVisibleWinMimeType).toUInt(&ok);
    const auto it = VisibleWinMap.find(id);
    return ok && it != VisibleWinMap.end() ? it->second.get() : nullptr;
}

// One half: paints and forwards the drags to the form.
class StationLayout final : public QWidget {
  public:
    StationLayout(TStationForm* form) : QWidget(form), form_(form) { setAcceptDrops(true); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        form_->PaintLayout(this, painter);
    }
    void dragEnterEvent(QDragEnterEvent* event) override {
        bool ours = false;
        SourceOf(event->mimeData(), ours);
        if (!ours) {
            event->ignore();  // another kind of data is refused
            return;
        }
        form_->DragEnter(this);
        event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override {
        bool ours = false;
        TVisibleWin* source = SourceOf(event->mimeData(), ours);
        const QPointF point = mapTo(form_, event->position().toPoint());
        const Qt::DropAction action = ours ? form_->DragOver(this, point, source) : Qt::IgnoreAction;
        if (action == Qt::IgnoreAction) {
            event->ignore();
        } else {
            event->setDropAction(action);
            event->accept();
        }
    }
    void dragLeaveEvent(QDragLeaveEvent*) override { form_->DragLeave(this); }
    void dropEvent(QDropEvent* event) override {
        bool ours = false;
        TVisibleWin* source = SourceOf(event->mimeData(), ours);
        form_->DragDrop(this, mapTo(form_, event->position().toPoint()), ours ? source : nullptr);
        event->acceptProposedAction();
    }
    void mousePressEvent(QMouseEvent* event) override { Mouse(TStationGestures::MouseAction::Down, event); }
    void mouseMoveEvent(QMouseEvent* event) override { Mouse(TStationGestures::MouseAction::Move, event); }
    void mouseReleaseEvent(QMouseEvent* event) override { Mouse(TStationGestures::MouseAction::Up, event); }
    void wheelEvent(QWheelEvent* event) override { event->accept(); }  // the wheel does nothing here

  private:
    void Mouse(TStationGestures::MouseAction action, QMouseEvent* event) {
        event->accept();
        form_->Gestures.LayoutMouse(action, event->position(), pos(),
                                    (event->buttons() & Qt::LeftButton) != 0);
    }

    TStationForm* form_;
};

TStationGestures::TouchAction ActionOf(const QEventPoint& point) {
    switch (point.state()) {
        case QEventPoint::State::Pressed:
            return TStationGestures::TouchAction::Down;
        case QEventPoint::State::Updated:
            return TStationGestures::TouchAction::Move;
        case QEventPoint::State::Released:
            return TStationGestures::TouchAction::Up;
        default:
            return TStationGestures::TouchAction::Other;
    }
}

}  // namespace

TStationForm::TStationForm(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("StationForm"));
    setWindowTitle(QStringLiteral("Ventaro双屏"));
    setAttribute(Qt::WA_AcceptTouchEvents);  // the halves leave touches to the form
    resize(994, 480);
    LeftLayout = new StationLayout(this);
    LeftLayout->setGeometry(0, 0, 473, 480);
    RightLayout = new StationLayout(this);
    RightLayout->setGeometry(512, 0, 473, 480);
    UpdateTimer.setInterval(kTimerMs);
    QObject::connect(&UpdateTimer, &QTimer::timeout, this, [this] { UpdateTimerTimer(); });
    UpdateTimer.start();
}

TStationForm::~TStationForm() {
    UpdateTimer.stop();
    PreviewTile.reset();
    DestroyContainers();
    if (StationForm == this) {
        StationForm = nullptr;
    }
}

bool TStationForm::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel: {
            const auto* touch = static_cast<QTouchEvent*>(event);
            const QList<QEventPoint>& points = touch->points();
            const QEventPoint* first = points.isEmpty() ? nullptr : &points.first();
            Gestures.FormTouch(first != nullptr ? ActionOf(*first) : TStationGestures::TouchAction::Other,
                               static_cast<int>(points.size()),
                               first != nullptr ? mapFromGlobal(first->globalPosition()) : QPointF());
            event->accept();
            return true;
        }
        default:
            return QWidget::event(event);
    }
}

void TStationForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shown_once_) {
        shown_once_ = true;
        FormShow();
    }
}

void TStationForm::FormShow() {
    if (common::ExtDisplays.size() < 2) {
        return;
    }
    common::TNvDisplay* first = common::ExtDisplays[0];
    common::TNvDisplay* second = common::ExtDisplays[1];
    common::TNvDisplay* left = first;
    common::TNvDisplay* right = second;
    if (first->Bounds.Left == second->Bounds.Left) {
        left = right = second;
    } else if (second->Bounds.Left < first->Bounds.Left) {
        left = second;
        right = first;
    }
    const common::TRect lb = common::GetDisplayBounds(left);
    const common::TRect rb = common::GetDisplayBounds(right);
    const int scale = left->Scale > 0 ? left->Scale : 100;
    setGeometry(lb.Left * 100 / scale, lb.Top, lb.Width() + rb.Width(), lb.Height());
    const int e = width() / 2;
    const int h = height();
    LeftLayout->setGeometry(0, 0, e, h);
    static bool board_resources = false;
    if (!board_resources) {
        board::InitBoardResources();
        board_resources = true;
    }
    RightLayout->setGeometry(e, 0, e, h);
    CreateContainers(left, right);
}

void TStationForm::UpdateTimerTimer() {
    UpdateTimer.stop();
    if (!common::AppRunning) {
        return;  // stopped for good
    }
    if (LeftContainer) {
        bool changed = false;
        UpdateTiles(LeftContainer.get(), changed);
        UpdateTiles(RightContainer.get(), changed);
        if (changed) {
            update();
        }
    }
    UpdateTimer.start();
}

TContainer* TStationForm::ContainerOf(const QWidget* layout) const {
    return layout == LeftLayout ? LeftContainer.get() : RightContainer.get();
}

void TStationForm::PaintLayout(QWidget* layout, QPainter& painter) {
    if (!LeftContainer) {
        return;
    }
    TContainer* container = ContainerOf(layout);
    const std::vector<TMonitorItem*> tiles = container->GetItems();
    const QRect whole(0, 0, layout->width(), layout->height());
    if (tiles.empty()) {
        painter.drawImage(whole, common::WelcomeBmp);
    } else {
        painter.fillRect(whole, QColor::fromRgba(kTiledBackground));
    }
    for (const TMonitorItem* tile : tiles) {
        const QRect r(tile->TileRect.Left - layout->x(), tile->TileRect.Top - layout->y(),
                      tile->TileRect.Width(), tile->TileRect.Height());
        painter.drawImage(r, common::BkgBmp);
        if (tile->Win == container->DragOverWin) {
            QPen pen(QColor::fromRgba(kPlaceholderFrame), 1, Qt::DashLine, Qt::SquareCap, Qt::MiterJoin);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r.adjusted(2, 2, -3, -3));
        }
    }
    // The carried window's picture follows the pointer in the half it is over.
    const QPoint carried = Gestures.DragBmpPoint() - layout->pos();
    if (DragWin != nullptr && !Gestures.DragBmp.isNull() && whole.contains(carried)) {
        const QImage& picture = Gestures.DragBmp;
        painter.setOpacity(1.0);
        painter.drawImage(carried - QPoint(picture.width() / 2, picture.height() / 2), picture);
    }
}

bool TStationForm::PageKey(int key) {
    if (key == 33) {
        key = 37;
    } else if (key == 34) {
        key = 39;
    }
    if (!LeftContainer) {
        return false;
    }
    if (LeftContainer->PagePpt(key)) {
        return false;  // goes on
    }
    return RightContainer->PagePpt(key);
}

int TStationForm::PageKeyCode(const QKeyEvent* event) {
    int key = 0;
    switch (event->key()) {
        case Qt::Key_PageUp:
            key = 33;
            break;
        case Qt::Key_PageDown:
            key = 34;
            break;
        case Qt::Key_Left:
            key = 37;
            break;
        case Qt::Key_Up:
            key = 38;
            break;
        case Qt::Key_Right:
            key = 39;
            break;
        case Qt::Key_Down:
            key = 40;
            break;
        default:
            break;
    }
    return key;
}

void TStationForm::keyPressEvent(QKeyEvent* event) {
    const int key = PageKeyCode(event);
    if (key != 0 && PageKey(key)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TStationForm::closeEvent(QCloseEvent* event) {
    event->ignore();  // the form ends with the program
}

QPoint TStationForm::CursorInForm(double divisor) const {
    const QPoint cursor = QCursor::pos();
    const QPoint scaled(static_cast<int>(cursor.x() / divisor), static_cast<int>(cursor.y() / divisor));
    const QPoint local = mapFromGlobal(scaled);
    return QPoint(static_cast<int>(std::floor(local.x() + 0.5)),
                  static_cast<int>(std::floor(local.y() + 0.5)));
}

void TStationForm::DragEnter(QWidget*) {
    PressedWin = nullptr;
}

Qt::DropAction TStationForm::DragOver(QWidget* layout, QPointF point, TVisibleWin* source) {
    TContainer* container = ContainerOf(layout);
    if (container == nullptr || common::ExtDisplays.empty()) {
        return Qt::IgnoreAction;
    }
    container->NavForm->IdleTicks = 0;
    const int x = static_cast<int>(point.x() - common::ExtDisplays[0]->Bounds.Left + this->x());
    const int y = static_cast<int>(point.y());
    if (x < kDropMargin || y < kDropMargin || x > width() - kDropMargin || y > height() - kDropMargin ||
        source == nullptr) {
        return Qt::IgnoreAction;
    }
    container->DragOverWin = source;
    const double s = container->DisplayRecord->Scale / 100.0;
    const QPoint p = CursorInForm(s);
    container->Items = container->GetItemsOfScreen();
    if (!PreviewTile) {
        PreviewTile = std::make_unique<TMonitorItem>(container, source, p.x() - common::ThumbWidth / 2,
                                                     p.y() - common::ThumbHeight / 2, common::ThumbWidth,
                                                     common::ThumbHeight);
    }
    container->InsertTile(container->Items, PreviewTile.get());
    container->LayoutItems();
    update();
    return Qt::CopyAction;
}

void TStationForm::EndHover(TContainer* container) {
    container->DragOverWin = nullptr;
    PressedWin = nullptr;
    PreviewTile.reset();  // released and freed; never left dangling
    container->Items.clear();
    container->LayoutItems();
}

void TStationForm::DragLeave(QWidget* layout) {
    if (TContainer* container = ContainerOf(layout)) {
        EndHover(container);
    }
}

void TStationForm::DragDrop(QWidget* layout, QPointF point, TVisibleWin* source) {
    TContainer* container = ContainerOf(layout);
    if (container == nullptr) {
        return;
    }
    if (point.x() < kDropMargin || point.x() > width() - kDropMargin || point.y() < kDropMargin ||
        point.y() > height() - kDropMargin) {
        EndHover(container);
        return;
    }
    PressedWin = nullptr;
    container->DragOverWin = nullptr;
    if (source == nullptr) {
        PreviewTile.reset();
        container->Items.clear();
        return;
    }
    container->Items.clear();
    TileList& own = container->Tiles();
    TContainer* other = container->Other();
    TileList& others = other->Tiles();
    if (own.size() == 1 && others.size() == 1 && own[0]->Win == others[0]->Win) {
        container->TakeWin(own[0]->Win);
    }
    const QPoint p = CursorInForm(1.0);
    std::unique_ptr<TMonitorItem> tile = std::move(PreviewTile);
    if (!tile) {
        tile = std::make_unique<TMonitorItem>(container, source, p.x() - common::ThumbWidth / 2,
                                              p.y() - common::ThumbHeight / 2, common::ThumbWidth,
                                              common::ThumbHeight);
    }
    container->InsertTile(own, std::move(tile));
    container->LayoutItems();
    if (own.size() == 1 && others.empty()) {
        other->AddWin(source);
    }
}

void TStationForm::RecordGoing(const TVisibleWin* record) {
    Gestures.RecordGoing(record);  // a carry of it ends on both screens
    if (PressedWin == record || (record->Player && PressedWin == record->Player.get())) {
        PressedWin = nullptr;
    }
    for (TContainer* container : {LeftContainer.get(), RightContainer.get()}) {
        if (container != nullptr &&
            (container->DragOverWin == record ||
             (PreviewTile && PreviewTile->Win == record && PreviewTile->Container == container))) {
            EndHover(container);
        }
    }
    if (PreviewTile && PreviewTile->Win == record) {
        PreviewTile.reset();
    }
}

}  // namespace kv
