#include "Kv/TrayFrame.h"

#include <algorithm>
#include <cmath>

#include "Common/Global.h"
#include "Kv/Container.h"
#include "Kv/CoverForm.h"
#include "Kv/CoverPictures.h"
#include "Kv/ImageControl.h"
#include "Kv/MonitorItem.h"
#include "Kv/VisibleWin.h"
#include "Kv/WindowScanner.h"

namespace kv {

namespace {

constexpr int kExpandPair = 10;
constexpr int kCollapsePair = 11;
constexpr double kDragThreshold = 2.0;

const QImage& Normal(int pair) {
    return common::BarBtnBmps[static_cast<std::size_t>(2 * pair)];
}

const QImage& Light(int pair) {
    return common::BarBtnBmps[static_cast<std::size_t>(2 * pair + 1)];
}

// The sign of the turn from a to b as seen from p.
double Turn(QPointF p, QPointF a, QPointF b) {
    return (a.x() - p.x()) * (b.y() - p.y()) - (a.y() - p.y()) * (b.x() - p.x());
}

// Inside or on the border of the triangle.
bool InTriangle(QPointF p, const QPolygonF& triangle) {
    const double d1 = Turn(p, triangle[0], triangle[1]);
    const double d2 = Turn(p, triangle[1], triangle[2]);
    const double d3 = Turn(p, triangle[2], triangle[0]);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

// Sector k's triangle: a hexagon corner, the centre, the next corner.
QPolygonF SectorTriangle(int k) {
    static const QPointF corners[] = {{100, 0}, {0, 30}, {0, 170}, {100, 200}, {200, 170}, {200, 30}};
    static const int order[6][2] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {0, 5}};
    return QPolygonF({corners[order[k][0]], QPointF(100, 100), corners[order[k][1]]});
}

QPoint Truncated(float x, float y) {
    return QPoint(static_cast<int>(x), static_cast<int>(y));
}

}  // namespace

TTrayFrame::TTrayFrame(TCoverForm* cover, QWidget* parent, TMonitorItem* tile)
    : QWidget(parent), Tile(tile), cover_(cover) {
    setObjectName(QStringLiteral("TrayFrame"));
    resize(kSize, kSize);
    hide();
    auto* ring = new TImageControl(this, pictures::RingBackground());
    ring->setGeometry(kFaceLeft, kFaceLeft, kFaceSize, kFaceSize);
    BtnRect = ring;
    Image1 = new TImageControl(BtnRect, pictures::SectorLines());
    Image1->setGeometry(0, 0, kFaceSize, kFaceSize);
    MouseImg = new TImageControl(this, pictures::DragIndicator());
    MouseImg->setGeometry(kFaceLeft, kFaceLeft, kFaceSize, kFaceSize);
    MouseImg->SetOnMouseMove([this](Qt::MouseButtons shift, QPointF p) {
        MonitorImgMouseMove(shift, static_cast<float>(p.x()), static_cast<float>(p.y()));
    });
    MouseImg->SetOnMouseLeave([this] { MouseImgMouseLeave(); });
    MouseImg->hide();
    MonitorImg = new TImageControl(this);
    MonitorImg->setGeometry(kFaceLeft, kFaceLeft, kFaceSize, kFaceSize);
    MonitorImg->SetOnMouseDown([this](Qt::MouseButton button, Qt::MouseButtons shift, QPointF p) {
        MonitorImgMouseDown(button, shift, static_cast<float>(p.x()), static_cast<float>(p.y()));
    });
    MonitorImg->SetOnMouseMove([this](Qt::MouseButtons shift, QPointF p) {
        MonitorImgMouseMove(shift, static_cast<float>(p.x()), static_cast<float>(p.y()));
    });
    MonitorImg->SetOnMouseUp([this](Qt::MouseButton button, Qt::MouseButtons shift, QPointF p) {
        MonitorImgMouseUp(button, shift, static_cast<float>(p.x()), static_cast<float>(p.y()));
    });
    MonitorImg->SetOnClick([this] { MonitorImgClick(); });

    for (int i = 0; i < kCommandCount; ++i) {
        // Each picture covers the whole ring and draws its icon in its own sector; the face lies above
        // them, so in use they only display.
        auto* button = new TImageControl(BtnRect, Normal(i));
        button->setGeometry(0, 0, kFaceSize, kFaceSize);
        button->SetOnMouseDown([button, i](Qt::MouseButton, Qt::MouseButtons, QPointF) { button->SetPicture(Light(i)); });
        button->SetOnMouseUp([button, i](Qt::MouseButton, Qt::MouseButtons, QPointF) {
            if (i != PLAY) {
                button->SetPicture(Normal(i));
            }
        });
        button->SetOnClick([this, button] { DoCommand(button); });
        Buttons[static_cast<std::size_t>(i)] = button;
    }
    for (std::size_t k = 0; k < SectorPaths.size(); ++k) {
        SectorPaths[k] = SectorTriangle(static_cast<int>(k));
        SectorPaths[k].append(SectorPaths[k].front());  // closed
    }
    Timer1.SetOnTimer([this] { Timer1Timer(); });
    Timer1.SetEnabled(true);
    UpdateButtons();
}

TTrayFrame::~TTrayFrame() = default;

TContainer* TTrayFrame::Here() const {
    return cover_->Container;
}

TContainer* TTrayFrame::There() const {
    TContainer* here = Here();
    return here != nullptr ? here->Other() : nullptr;
}

bool TTrayFrame::RingOpen() const {
    return !BtnRect->isHidden();
}

bool TTrayFrame::OnCentre(QPoint point) {
    const double dx = (point.x() - 100) / static_cast<double>(kCentreRadius);
    const double dy = (point.y() - 100) / static_cast<double>(kCentreRadius);
    return dx * dx + dy * dy <= 1.0;
}

int TTrayFrame::SectorAt(QPoint point) const {
    for (std::size_t k = 0; k < SectorPaths.size(); ++k) {
        if (InTriangle(point, SectorPaths[k])) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

TImageControl* TTrayFrame::VisibleButtonAt(QPoint point) const {
    const int sector = SectorAt(point);
    if (sector < 0) {
        return nullptr;
    }
    for (int i = 0; i < kCommandCount; ++i) {
        TImageControl* button = Buttons[static_cast<std::size_t>(i)];
        // Whether the ring is open does not matter.
        if (kSectorOf[static_cast<std::size_t>(i)] == sector && !button->isHidden()) {
            return button;
        }
    }
    return nullptr;
}

void TTrayFrame::ShowFace(bool lit) {
    const int pair = RingOpen() ? kCollapsePair : kExpandPair;
    MonitorImg->SetPicture(lit ? Light(pair) : Normal(pair));
}

void TTrayFrame::UpdateButtons() {
    if (Tile == nullptr) {
        return;
    }
    ShowFace(false);
    TVisibleWin* win = Tile->Win;
    const TContainer* other = There();
    const bool presentation = IsPresentationWin(*win);
    const bool show = win->Player != nullptr;
    const bool broadcast = win == BoardcastWin;
    const bool snapshot = win == SnapshotWin;
    const bool on_other = other != nullptr && other->HasWin(win);
    std::array<bool, kCommandCount> shown{};
    shown[PLAY] = presentation && !show;
    shown[STOP] = presentation && show;
    shown[SNAPSHOT] = presentation && show && !broadcast && !snapshot;
    shown[SNAPSHOT_STOP] = presentation && show && !broadcast && snapshot;
    shown[BROADCAST] = !broadcast && !on_other && !snapshot;
    shown[BROADCAST_STOP] = broadcast;
    shown[POPUP] = !show;
    shown[EXCHANGE] = !broadcast && !on_other;
    shown[ANNOTATE] = true;
    shown[CLOSE] = true;
    for (int i = 0; i < kCommandCount; ++i) {
        TImageControl* button = Buttons[static_cast<std::size_t>(i)];
        const bool wanted = shown[static_cast<std::size_t>(i)];
        if (wanted && i <= BROADCAST_STOP) {
            button->SetPicture(Normal(i));
        }
        button->setVisible(wanted);
    }
    Image1->raise();
}

void TTrayFrame::Timer1Timer() {
    if (Tile == nullptr) {
        return;
    }
    ++CollapseTicks;
    setUpdatesEnabled(false);
    const bool open = CollapseTicks < kCollapseTicks;
    if (RingOpen() != open) {
        BtnRect->setVisible(open);
        ShapeChanged();
    }
    UpdateButtons();
    setUpdatesEnabled(true);
}

void TTrayFrame::MonitorImgMouseDown(Qt::MouseButton button, Qt::MouseButtons shift, float X, float Y) {
    Dragged = false;
    DownPoint = Truncated(X, Y);
    if (OnCentre(DownPoint)) {
        ShowFace(true);
        if (OnMouseDown) {
            OnMouseDown(this, button, shift, X, Y);  // the cover starts a drag
        }
        MouseImg->show();
        ShapeChanged();
        return;
    }
    if (TImageControl* pressed = VisibleButtonAt(DownPoint)) {
        const auto index = std::find(Buttons.begin(), Buttons.end(), pressed) - Buttons.begin();
        pressed->SetPicture(Light(static_cast<int>(index)));
    }
}

void TTrayFrame::MonitorImgMouseMove(Qt::MouseButtons shift, float X, float Y) {
    if (!shift.testFlag(Qt::LeftButton)) {
        if (!MouseImg->isHidden()) {
            MouseImg->hide();
            ShapeChanged();
        }
        return;
    }
    const QPoint at = Truncated(X, Y);
    if (std::hypot(at.x() - DownPoint.x(), at.y() - DownPoint.y()) > kDragThreshold && OnMouseMove) {
        OnMouseMove(this, shift, X, Y);
        Dragged = true;
    }
}

void TTrayFrame::MonitorImgMouseUp(Qt::MouseButton button, Qt::MouseButtons shift, float X, float Y) {
    DownPoint = Truncated(X, Y);
    if (OnCentre(DownPoint)) {
        ShowFace(false);
        MouseImg->hide();
        ShapeChanged();
        if (OnMouseUp) {
            OnMouseUp(this, button, shift, X, Y);  // the cover ends the drag
        }
        return;
    }
    if (TImageControl* released = VisibleButtonAt(DownPoint)) {
        const auto index = std::find(Buttons.begin(), Buttons.end(), released) - Buttons.begin();
        if (index != PLAY) {
            released->SetPicture(Normal(static_cast<int>(index)));
        }
    }
}

void TTrayFrame::MouseImgMouseLeave() {
    MouseImg->hide();
    ShapeChanged();
}

void TTrayFrame::MonitorImgClick() {
    if (Dragged || Tile == nullptr) {
        return;
    }
    if (OnCentre(DownPoint)) {
        BtnRect->setVisible(!RingOpen());
        CollapseTicks = RingOpen() ? 0 : kCollapseTicks;
        UpdateButtons();
        ShapeChanged();
        return;
    }
    if (TImageControl* button = VisibleButtonAt(DownPoint)) {
        DoCommand(button);
    }
}

void TTrayFrame::Dispose() {
    Tile = nullptr;
    Timer1.SetEnabled(false);
    OnMouseDown = nullptr;
    OnMouseUp = nullptr;
    OnMouseMove = nullptr;
    setEnabled(false);
    hide();
    deleteLater();
}

void TTrayFrame::ShapeChanged() {
    cover_->UpdateShape();
}

void TTrayFrame::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    ShapeChanged();
}

void TTrayFrame::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ShapeChanged();
}

void TTrayFrame::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    ShapeChanged();
}

}  // namespace kv
