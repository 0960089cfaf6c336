#pragma once
// The two teaching screens on fakes with their covers' timers and the dials' timers driven by hand, a
// dial for any tile, and the pointer on a dial's face as Qt delivers it.

#include <QApplication>
#include <QMouseEvent>

#include "Common/Global.h"
#include "Kv/ImageControl.h"
#include "TileFixture.h"

namespace kv {

class DialTest : public TileTest {
  protected:
    DialTest() {
        for (TContainer* container : {LeftContainer.get(), RightContainer.get()}) {
            container->CoverForm->Timer1.DriveByHand();
            container->MaxWins = 4;
        }
    }

    // The tile's dial, placed as a settled tile places it.
    static TTrayFrame& DialOf(TMonitorItem& tile) {
        tile.ShowDial();
        tile.Dial->Timer1.DriveByHand();
        return *tile.Dial;
    }
    static TTrayFrame& DialOf(TileList& tiles, std::size_t index) { return DialOf(*tiles.at(index)); }

    static void Send(TTrayFrame& dial, QEvent::Type type, QPoint face, Qt::MouseButton button,
                     Qt::MouseButtons held) {
        QWidget* target = dial.MonitorImg;
        QMouseEvent event(type, QPointF(face), QPointF(target->mapToGlobal(face)), button, held, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    static void Press(TTrayFrame& dial, QPoint face) {
        Send(dial, QEvent::MouseButtonPress, face, Qt::LeftButton, Qt::LeftButton);
    }
    static void MoveHeld(TTrayFrame& dial, QPoint face) {
        Send(dial, QEvent::MouseMove, face, Qt::NoButton, Qt::LeftButton);
    }
    static void Release(TTrayFrame& dial, QPoint face) {
        Send(dial, QEvent::MouseButtonRelease, face, Qt::LeftButton, Qt::NoButton);
    }
    static void Click(TTrayFrame& dial, QPoint face) {
        Press(dial, face);
        Release(dial, face);
    }

    // Face points inside each sector (the triangles' centroids).
    static QPoint InSector(int sector) {
        static const QPoint points[] = {{67, 43}, {33, 100}, {67, 157}, {133, 157}, {167, 100}, {133, 43}};
        return points[sector];
    }

    // The visible command buttons, by index.
    static std::vector<int> Offered(const TTrayFrame& dial) {
        std::vector<int> shown;
        for (int i = 0; i < TTrayFrame::kCommandCount; ++i) {
            if (!dial.Buttons[static_cast<std::size_t>(i)]->isHidden()) {
                shown.push_back(i);
            }
        }
        return shown;
    }

    static void RunDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // All tiles of both screens through their thumbnail updates until settled.
    void Settle() {
        for (int i = 0; i < 7; ++i) {
            bool changed = false;
            station_->UpdateTiles(LeftContainer.get(), changed);
            station_->UpdateTiles(RightContainer.get(), changed);
        }
    }

    // A window whose capture is all of one colour.
    TVisibleWin* PaintedWindow(const std::string& title, std::uint32_t argb, int width = 320, int height = 200) {
        x11::Image contents;
        contents.width = width;
        contents.height = height;
        contents.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), argb);
        return Window(title, width, height, "Notepad", std::move(contents));
    }
};

}  // namespace kv
