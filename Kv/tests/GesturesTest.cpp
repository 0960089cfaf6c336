// The station form's gestures on the fake window system with a hand-driven clock: taps, swipes, scrolls, the
// long press that picks a window up and the ways a carry ends.
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTouchEvent>
#include <cmath>
#include <functional>

#include "Common/DisplayList.h"
#include "Common/Global.h"
#include "Kv/WindowScanner.h"
#include "TileFixture.h"

namespace kv {
namespace {

using Wheel = x11::FakeWindowSystem::WheelRecord;
using Key = x11::FakeWindowSystem::KeyRecord;

constexpr std::uint32_t kDocColour = 0xFF2288CCu;

class GesturesTest : public TileTest {
  protected:
    GesturesTest() {
        common::AppRunning = true;  // the scan passes of a case enumerate the windows
        station_->LeftLayout->setGeometry(0, 0, 1600, 1080);
        station_->RightLayout->setGeometry(1600, 0, 1600, 1080);
        gestures().UseClock([this] { return now_; });
        gestures().ReturnTimer.DriveByHand();
        windows_->SetPointer(x11::Point{7, 9});
    }
    ~GesturesTest() override { common::MainDisplay = nullptr; }

    TStationGestures& gestures() { return station_->Gestures; }
    x11::WindowId StationWindow() const { return static_cast<x11::WindowId>(station_->winId()); }

    // A window on the console display at frame, kept as the scanner would; its picture is one colour.
    TVisibleWin* Doc(const std::string& title, const char* win_class = "Notepad",
                     x11::Rect frame = x11::Rect{3300, 100, 4100, 700}) {
        x11::WindowInfo info;
        info.class_name = win_class;
        info.title = title;
        info.pid = 1234;
        info.visible = true;
        info.geometry = info.frame = frame;
        x11::Image picture;
        picture.width = frame.width();
        picture.height = frame.height();
        picture.pixels.assign(static_cast<std::size_t>(picture.width) * picture.height, kDocColour);
        const x11::WindowId id = windows_->Add(info, 0, picture);
        auto record =
            std::make_unique<TVisibleWin>(id, common::TRect{frame.left, frame.top, frame.right, frame.bottom},
                                          QString::fromStdString(title), win_class, 0, 1234);
        TVisibleWin* kept = record.get();
        VisibleWinMap[id] = std::move(record);
        VisibleWinVtr.push_back(kept);
        return kept;
    }

    // Thumbnails registered and moved into place on both screens.
    void Settle() {
        for (int i = 0; i < 6; ++i) {
            bool changed = false;
            station_->UpdateTiles(LeftContainer.get(), changed);
            station_->UpdateTiles(RightContainer.get(), changed);
        }
    }

    static QPoint Centre(const common::TRect& r) {
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }

    // Left: a and b (four tiles allowed); right: c. Settled.
    void ThreeWindows() {
        a_ = Doc("a");
        b_ = Doc("b");
        c_ = Doc("c");
        LeftContainer->MaxWins = 4;
        LeftContainer->AddWin(a_);
        LeftContainer->AddWin(b_);
        RightContainer->AddWin(c_);
        Settle();
    }

    // Holds the point still for 1001 ms and moves one pixel: the window under it is picked up.
    void PickUp(QPoint p) {
        station_->PointerDown(p);
        now_ += 1001;
        station_->PointerMove(p + QPoint(1, 0));
    }

    static std::vector<TVisibleWin*> Wins(const TileList& tiles) {
        std::vector<TVisibleWin*> wins;
        for (const auto& tile : tiles) {
            wins.push_back(tile->Win);
        }
        return wins;
    }

    // Nothing of a carry is left, and both screens use their own tile lists, all of which can be updated and
    // painted.
    void ExpectNoCarry() {
        EXPECT_EQ(station_->DragWin, nullptr);
        EXPECT_EQ(station_->PreviewTile, nullptr);
        EXPECT_TRUE(gestures().DragBmp.isNull());
        EXPECT_EQ(station_->PressTime, 0);
        for (TContainer* container : {LeftContainer.get(), RightContainer.get()}) {
            EXPECT_EQ(container->DragOverWin, nullptr);
            EXPECT_TRUE(container->Items.empty());
            bool changed = false;
            station_->UpdateTiles(container, changed);
        }
        PaintedLayout(station_->LeftLayout);
        PaintedLayout(station_->RightLayout);
    }

    bool StationActivated() const {
        const std::vector<x11::WindowId> activations = windows_->activations();
        return std::find(activations.begin(), activations.end(), StationWindow()) != activations.end();
    }

    std::int64_t now_ = 5'000'000;
    TVisibleWin* a_ = nullptr;
    TVisibleWin* b_ = nullptr;
    TVisibleWin* c_ = nullptr;
};

TEST_F(GesturesTest, ATapClicksTheWindowAtTheMappedPointAndRestoresAMinimisedOne) {
    for (const bool minimised : {false, true}) {
        SCOPED_TRACE(minimised ? "minimised" : "shown");
        TVisibleWin* doc = Doc("doc");
        LeftContainer->AddWin(doc);
        Settle();
        windows_->Update(doc->Handle, [&](x11::WindowInfo& info) { info.minimized = minimised; });
        const std::size_t clicks_before = windows_->clicks().size();
        const common::TRect thumb = LeftMonitorItemVtr[0]->ThumbRect;
        const QPoint p(thumb.Left + thumb.Width() / 4, thumb.Top + thumb.Height() / 3);

        station_->PointerDown(p);
        station_->PointerUp(p + QPoint(2, 2));  // less than 5 pixels away: still a tap
        const QPoint at = p + QPoint(2, 2);
        const x11::Point expected{(at.x() - thumb.Left) * 800 / thumb.Width() + 3300,
                                  (at.y() - thumb.Top) * 600 / thumb.Height() + 100};
        ASSERT_EQ(windows_->clicks().size(), clicks_before + 1);
        EXPECT_EQ(windows_->clicks().back(), expected);
        EXPECT_EQ(windows_->activations().back(), doc->Handle);
        EXPECT_EQ(windows_->PointerPosition(), (x11::Point{7, 9}));
        const std::vector<x11::WindowId> restores = windows_->restores();
        EXPECT_EQ(std::count(restores.begin(), restores.end(), doc->Handle), minimised ? 1 : 0);
        EXPECT_EQ(station_->PressTime, 0);
        EXPECT_EQ(station_->DragWin, nullptr);
    }
    station_->PointerDown(QPoint(2000, 500));  // the right screen shows nothing
    station_->PointerUp(QPoint(2000, 500));
    EXPECT_EQ(windows_->clicks().size(), 2u);
}

TEST_F(GesturesTest, ATapOnARunningShowShowsTheNextSlideAndTheFormReturnsUnlessANewPressComes) {
    TVisibleWin* deck = Doc("deck.pptx - PowerPoint", "PPTFrameClass");
    const x11::WindowId show = StartSlideShow(deck)->Handle;
    LeftContainer->AddWin(deck);
    Settle();
    const QPoint p = Centre(LeftMonitorItemVtr[0]->ThumbRect);

    station_->PointerDown(p);
    station_->PointerUp(p);
    EXPECT_EQ(windows_->keys(), (std::vector<Key>{{34, true, show}, {34, false, show}}));
    EXPECT_TRUE(windows_->clicks().empty());
    for (int i = 0; i < 29; ++i) {
        gestures().ReturnTimer.Elapse();
    }
    EXPECT_FALSE(StationActivated());
    gestures().ReturnTimer.Elapse();  // 3000 ms
    EXPECT_TRUE(StationActivated());
    EXPECT_FALSE(gestures().ReturnTimer.Enabled());

    // A new press within the three seconds cancels the return.
    station_->PointerDown(p);
    station_->PointerUp(p);
    for (int i = 0; i < 10; ++i) {
        gestures().ReturnTimer.Elapse();
    }
    station_->PointerDown(p);
    const std::size_t activations = windows_->activations().size();
    gestures().ReturnTimer.Elapse();
    EXPECT_FALSE(gestures().ReturnTimer.Enabled());
    for (int i = 0; i < 40; ++i) {
        gestures().ReturnTimer.Elapse();
    }
    const std::vector<x11::WindowId> after = windows_->activations();
    EXPECT_EQ(
        std::count(after.begin() + static_cast<std::ptrdiff_t>(activations), after.end(), StationWindow()),
        0);
}

TEST_F(GesturesTest, ATapOnTheSnapshotWindowsShowFreezesTheSlideOnTheOtherCoverFirst) {
    TVisibleWin* deck = Doc("deck.pptx - PowerPoint", "PPTFrameClass");
    StartSlideShow(deck);
    LeftContainer->AddWin(deck);
    Settle();
    SnapshotWin = deck;
    const QPoint p = Centre(LeftMonitorItemVtr[0]->ThumbRect);
    station_->PointerDown(p);
    station_->PointerUp(p);
    TCoverForm& cover = *RightContainer->CoverForm;
    EXPECT_TRUE(cover.BkgImgVisible);
    EXPECT_EQ(cover.SnapshotStamp, SnapshotTime);
    EXPECT_EQ(cover.BkgImgPicture.size(), QSize(1600, 900));  // the slide show's frame
    EXPECT_EQ(cover.BkgImgPicture.pixel(0, 0), 0xFF336699u);
    EXPECT_FALSE(LeftContainer->CoverForm->BkgImgVisible);
}

TEST_F(GesturesTest, HoldingStillFor1001MsThenMovingPicksTheWindowUp) {
    TVisibleWin* doc = Doc("doc");
    LeftContainer->AddWin(doc);
    Settle();
    const x11::ThumbnailId thumbnail = LeftMonitorItemVtr[0]->Thumbnail;
    const QPoint p(700, 400);
    station_->PointerDown(p);
    EXPECT_EQ(station_->PressTime, now_);
    now_ += 1000;
    station_->PointerMove(p + QPoint(3, 0));
    ASSERT_EQ(LeftMonitorItemVtr.size(), 1u);  // not yet
    EXPECT_EQ(station_->DragWin, nullptr);
    now_ += 1;
    station_->PointerMove(p + QPoint(3, 0));

    EXPECT_TRUE(LeftMonitorItemVtr.empty());
    EXPECT_FALSE(Thumbnails().at(thumbnail - 1).registered);
    EXPECT_EQ(station_->DragWin, doc);
    EXPECT_EQ(station_->PressTime, 0);
    EXPECT_EQ(gestures().DragBmp.size(), QSize(240, 135));
    ASSERT_NE(station_->PreviewTile, nullptr);
    EXPECT_EQ(station_->PreviewTile->Win, doc);
    EXPECT_EQ(station_->PreviewTile->HomeRect, (common::TRect{703 - 89, 400 - 50, 703 + 89, 400 + 50}));
    EXPECT_EQ(LeftContainer->DragOverWin, doc);
    EXPECT_EQ(LeftContainer->Items, std::vector<TMonitorItem*>{station_->PreviewTile.get()});
    const QImage left = PaintedLayout(station_->LeftLayout);
    EXPECT_EQ(left.pixel(3, 2), 0xFFFF9E00u);     // the dashed placeholder over the whole half
    EXPECT_EQ(left.pixel(703, 400), kDocColour);  // the picture follows the finger, at its own size
    EXPECT_EQ(left.pixel(703 + 119, 400 + 67), kDocColour);
    EXPECT_NE(left.pixel(703 + 121, 400), kDocColour);
}

TEST_F(GesturesTest, AReleaseOfACarriedWindowPutsItWhereTheSpeedAndDirectionSay) {
    struct Step {
        int after_ms;
        QPoint at;
    };
    struct Case {
        const char* name;
        std::vector<Step> moves;
        Step release;
        const char* left;
        const char* right;
    };
    // The pick-up at (400, 540) on the left, which shows a and b; the right shows c and keeps one tile.
    const std::vector<Case> cases = {
        {"slow release on the other half",
         {{100, {1000, 540}}, {900, {2000, 540}}, {1000, {2400, 540}}},
         {100, {2400, 540}},
         "b",
         "a"},
        {"slow release on its own half",
         {{100, {800, 540}}, {900, {900, 600}}},
         {100, {900, 600}},
         "ba",
         "c"},
        {"fast flick toward the other half, released on its own",
         {{10, {600, 540}}, {10, {800, 540}}},
         {10, {800, 540}},
         "b",
         "a"},
        {"fast flick toward the other half, released after a pause",
         {{10, {600, 540}}, {10, {800, 540}}},
         {60, {810, 540}},
         "ba",
         "c"},
        {"fast flick upward", {{10, {400, 400}}, {10, {400, 200}}}, {10, {400, 200}}, "b", "c"},
        {"fast flick downward", {{10, {400, 700}}, {10, {400, 900}}}, {10, {400, 900}}, "b", "c"},
        {"fast flick away from the other half",
         {{10, {300, 540}}, {10, {100, 540}}},
         {10, {100, 540}},
         "b",
         "c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LeftMonitorItemVtr.clear();
        RightMonitorItemVtr.clear();
        ThreeWindows();
        PickUp(QPoint(400, 540));
        ASSERT_EQ(station_->DragWin, a_);
        for (const Step& move : c.moves) {
            now_ += move.after_ms;
            station_->PointerMove(move.at);
        }
        now_ += c.release.after_ms;
        station_->PointerUp(c.release.at);
        auto names = [](const TileList& tiles) {
            std::string text;
            for (const auto& tile : tiles) {
                text += tile->Win->Title.toStdString();
            }
            return text;
        };
        EXPECT_EQ(names(LeftMonitorItemVtr), c.left);
        EXPECT_EQ(names(RightMonitorItemVtr), c.right);
        ExpectNoCarry();
    }
}

TEST_F(GesturesTest, TwoCarryMovesInOneMillisecondMeasureOneMillisecond) {
    ThreeWindows();
    PickUp(QPoint(400, 540));
    station_->PointerMove(QPoint(450, 540));
    station_->PointerMove(QPoint(500, 540));  // the same millisecond
    EXPECT_DOUBLE_EQ(gestures().FlickSpeed, 50.0);
    EXPECT_TRUE(gestures().FlickToOther);
}

TEST_F(GesturesTest, AVerticalSwipeOnAShowTurnsTheSlideAndOnExcelTurnsTheWheel) {
    TVisibleWin* deck = Doc("deck.pptx - PowerPoint", "PPTFrameClass");
    const x11::WindowId show = StartSlideShow(deck)->Handle;
    LeftContainer->AddWin(deck);
    Settle();
    SnapshotWin = deck;
    struct Case {
        int dy;
        int key;  // 0: none
    };
    for (const Case& c : {Case{60, 34}, Case{-60, 33}, Case{50, 0}, Case{-50, 0}}) {
        SCOPED_TRACE(c.dy);
        RightContainer->CoverForm->BkgImgVisible = false;
        const std::size_t keys = windows_->keys().size();
        const QPoint p(800, 540);
        station_->PointerDown(p);
        station_->PointerMove(p + QPoint(0, c.dy / 2));
        station_->PointerUp(p + QPoint(0, c.dy));
        const std::vector<Key> all = windows_->keys();
        const std::vector<Key> sent(all.begin() + static_cast<std::ptrdiff_t>(keys), all.end());
        if (c.key == 0) {
            EXPECT_TRUE(sent.empty());
            EXPECT_FALSE(RightContainer->CoverForm->BkgImgVisible);
        } else {
            const auto key = static_cast<std::uint8_t>(c.key);
            EXPECT_EQ(sent, (std::vector<Key>{{key, true, show}, {key, false, show}}));
            EXPECT_TRUE(RightContainer->CoverForm->BkgImgVisible);  // the snapshot was refreshed
            EXPECT_EQ(windows_->activations().back(), StationWindow());
        }
        EXPECT_TRUE(windows_->wheels().empty());  // a running show is not scrolled
    }

    TVisibleWin* sheet = Doc("book.xlsx - Excel", "XLMAIN", x11::Rect{3200, 0, 4000, 600});
    RightContainer->AddWin(sheet);
    Settle();
    station_->PointerDown(QPoint(2400, 300));
    station_->PointerUp(QPoint(2400, 240));
    EXPECT_EQ(windows_->wheels(), (std::vector<Wheel>{{sheet->Handle, -60, {3600, 300}}}));
}

TEST_F(GesturesTest, TheScrollGoesByClassAndMeasuresEachMoveFromThePreviousPoint) {
    // Word's document pane and the WPS document are child windows the scroll reaches down to.
    auto child = [this](x11::WindowId parent, const char* win_class, const std::string& title = {}) {
        x11::WindowInfo info;
        info.class_name = win_class;
        info.title = title;
        info.visible = true;
        info.geometry = info.frame = x11::Rect{3400, 200, 3800, 500};
        return windows_->Add(info, parent);
    };
    struct Case {
        const char* win_class;
        const char* title;
        // The window the wheel goes to and where, for the moves from p0 to p1 and from p1 to p2.
        std::function<std::vector<Wheel>(TVisibleWin*, QPoint, QPoint, QPoint)> wheels;
    };
    const x11::Point centre{3700, 400};
    const std::vector<Case> cases = {
        {"OpusApp", "report.docx - Word",
         [&](TVisibleWin* w, QPoint, QPoint, QPoint) {
             const x11::WindowId pane = child(child(child(w->Handle, "_WwF"), "_WwB"), "_WwG");
             return std::vector<Wheel>{{pane, 20, {200, 150}}, {pane, 15, {200, 150}}};
         }},
        {"XLMAIN", "book.xlsx - Excel",
         [&](TVisibleWin* w, QPoint, QPoint, QPoint) {
             return std::vector<Wheel>{{w->Handle, 20, centre}, {w->Handle, 15, centre}};
         }},
        {"QWidget", "lesson - WPS Office",
         [&](TVisibleWin* w, QPoint p0, QPoint p1, QPoint) {
             const x11::WindowId client =
                 child(child(child(child(w->Handle, "PP12FrameClass"), "PP12FrameClass"), "PP11FrameClass"),
                       "MDIClient");
             const x11::WindowId document = child(client, "mdiClass", "lesson");
             return std::vector<Wheel>{{document, 20, {p0.x(), p0.y()}}, {document, 15, {p1.x(), p1.y()}}};
         }},
        {"PPTFrameClass", "deck.pptx - PowerPoint",
         [&](TVisibleWin* w, QPoint, QPoint, QPoint) {
             return std::vector<Wheel>{{w->Handle, 20, centre}, {w->Handle, 15, centre}};
         }},
        {"Chrome_WidgetWin_1", "page - Google Chrome",
         [&](TVisibleWin* w, QPoint, QPoint, QPoint) {
             child(w->Handle, "Chrome_RenderWidgetHostHWND");
             return std::vector<Wheel>{{w->Handle, 120, centre}, {w->Handle, 120, centre}};
         }},
        {"Notepad", "notes.txt",
         [&](TVisibleWin* w, QPoint, QPoint p1, QPoint p2) {
             const common::TRect thumb = LeftMonitorItemVtr[0]->ThumbRect;
             auto at = [&](QPoint p) {
                 return x11::Point{800 * (p.x() - thumb.Left) / thumb.Width(),
                                   600 * (p.y() - thumb.Top) / thumb.Height()};
             };
             return std::vector<Wheel>{{w->Handle, 20, at(p1)}, {w->Handle, 15, at(p2)}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.win_class);
        TVisibleWin* win = Doc(c.title, c.win_class);
        LeftContainer->AddWin(win);
        Settle();
        const QPoint p0 = Centre(LeftMonitorItemVtr[0]->ThumbRect);
        const QPoint p1 = p0 + QPoint(0, 20);
        const QPoint p2 = p1 + QPoint(0, 15);
        const std::vector<Wheel> expected = c.wheels(win, p0, p1, p2);
        const std::size_t before = windows_->wheels().size();
        station_->PointerDown(p0);
        station_->PointerMove(p1);
        station_->PointerMove(p2);
        const std::vector<Wheel> all = windows_->wheels();
        EXPECT_EQ(std::vector<Wheel>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), expected);
        EXPECT_EQ(station_->LastPoint, p2);
        station_->PointerUp(p2);
    }
}

TEST_F(GesturesTest, OneTouchIsOneGestureAndTheMouseCountsOnlyOutsideTheTouchsShadow) {
    TVisibleWin* doc = Doc("doc");
    LeftContainer->AddWin(doc);
    Settle();
    const QPointingDevice screen(QStringLiteral("touch screen"), 42, QInputDevice::DeviceType::TouchScreen,
                                 QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 10,
                                 0);
    auto touch = [&](QEvent::Type type, QList<QEventPoint> points) {
        QTouchEvent event(type, &screen, Qt::NoModifier, points);
        QCoreApplication::sendEvent(station_.get(), &event);
    };
    auto point = [](QEventPoint::State state, QPointF at, int id = 0) {
        return QEventPoint(id, state, at, at);
    };
    touch(QEvent::TouchBegin, {point(QEventPoint::State::Pressed, QPointF(700.5, 400.4))});
    EXPECT_EQ(station_->PressTime, now_);
    EXPECT_EQ(gestures().PressPoint, QPoint(701, 400));
    EXPECT_EQ(gestures().LastTouchTime, now_);
    touch(QEvent::TouchUpdate, {point(QEventPoint::State::Updated, QPointF(700, 430))});
    EXPECT_EQ(windows_->wheels().size(), 1u);  // the move scrolled
    touch(QEvent::TouchUpdate, {point(QEventPoint::State::Updated, QPointF(700, 450)),
                                point(QEventPoint::State::Pressed, QPointF(900, 450), 1)});
    EXPECT_EQ(windows_->wheels().size(), 1u);  // two fingers: not handled
    touch(QEvent::TouchEnd, {point(QEventPoint::State::Released, QPointF(700, 460))});
    EXPECT_EQ(station_->PressTime, 0);

    auto mouse = [&](QEvent::Type type, QPointF at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(station_->LeftLayout, &event);
    };
    now_ += 199;
    mouse(QEvent::MouseButtonPress, QPointF(700, 400), Qt::LeftButton);
    EXPECT_EQ(station_->PressTime, 0);  // the touch's own mouse event
    now_ += 1;
    mouse(QEvent::MouseButtonPress, QPointF(700, 400), Qt::LeftButton);
    EXPECT_EQ(station_->PressTime, now_);
    mouse(QEvent::MouseMove, QPointF(700, 440), Qt::NoButton);
    EXPECT_EQ(windows_->wheels().size(), 1u);  // no button held
    mouse(QEvent::MouseMove, QPointF(700, 440), Qt::LeftButton);
    EXPECT_EQ(windows_->wheels().size(), 2u);
    EXPECT_EQ(windows_->wheels().back().delta, 40);

    // The right half's points are the layout's plus its position.
    mouse(QEvent::MouseButtonRelease, QPointF(700, 440), Qt::NoButton);
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(10.9, 20.9), QPointF(10.9, 20.9), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(station_->RightLayout, &right);
    EXPECT_EQ(gestures().PressPoint, QPoint(1610, 20));
}

TEST_F(GesturesTest, ACarriedWindowThatVanishesEndsTheCarryOnBothScreens) {
    common::TNvDisplay console;
    console.Scale = 100;
    console.Bounds = console.WorkArea = common::TRect{3200, 0, 4800, 1080};
    common::MainDisplay = &console;
    ThreeWindows();
    PickUp(QPoint(400, 540));
    now_ += 100;
    station_->PointerMove(QPoint(1200, 540));
    now_ += 100;
    station_->PointerMove(QPoint(2000, 540));  // over the right screen
    const x11::WindowId carried = a_->Handle;
    windows_->Remove(carried);
    ApplyPass(CollectPass());
    EXPECT_EQ(VisibleWinMap.count(carried), 0u);
    ExpectNoCarry();
    EXPECT_EQ(station_->PressedWin, nullptr);

    now_ += 100;
    station_->PointerMove(QPoint(2100, 540));
    station_->PointerUp(QPoint(401, 540));  // at the press point: no tap either
    EXPECT_EQ(Wins(LeftMonitorItemVtr), std::vector<TVisibleWin*>{b_});
    EXPECT_EQ(Wins(RightMonitorItemVtr), std::vector<TVisibleWin*>{c_});
    EXPECT_TRUE(windows_->clicks().empty());
    ExpectNoCarry();
}

TEST_F(GesturesTest, APressWhoseCarrysReleaseNeverCameEndsThatCarryFirst) {
    ThreeWindows();
    PickUp(QPoint(400, 540));
    now_ += 100;
    station_->PointerMove(QPoint(2000, 540));
    now_ += 100;
    station_->PointerDown(QPoint(2400, 540));  // a new gesture on c's tile
    station_->PointerUp(QPoint(2400, 540));
    ExpectNoCarry();
    EXPECT_EQ(Wins(LeftMonitorItemVtr), std::vector<TVisibleWin*>{b_});
    EXPECT_EQ(Wins(RightMonitorItemVtr), std::vector<TVisibleWin*>{c_});
    EXPECT_EQ(windows_->clicks().size(), 1u);  // the tap
}

TEST_F(GesturesTest, AWindowCarriedAcrossAndFlickedUpwardLeavesBothScreensLaidOutFromTheirTiles) {
    ThreeWindows();
    PickUp(QPoint(400, 540));
    now_ += 100;
    station_->PointerMove(QPoint(1200, 540));
    now_ += 100;
    station_->PointerMove(QPoint(2000, 540));
    EXPECT_EQ(RightContainer->Items.size(), 1u);  // the right half shows only the moving picture
    now_ += 10;
    station_->PointerMove(QPoint(2000, 300));
    now_ += 10;
    station_->PointerUp(QPoint(2000, 300));
    ExpectNoCarry();
    ASSERT_EQ(Wins(LeftMonitorItemVtr), std::vector<TVisibleWin*>{b_});
    EXPECT_EQ(LeftMonitorItemVtr[0]->TileRect, LeftContainer->Area);  // alone now
    EXPECT_EQ(Wins(RightMonitorItemVtr), std::vector<TVisibleWin*>{c_});
    EXPECT_EQ(RightMonitorItemVtr[0]->TileRect, RightContainer->Area);
}

TEST_F(GesturesTest, TheCoversPauseFollowsThePressAndTheCarryOfRealGestures) {
    TCoverForm& cover = *RightContainer->CoverForm;
    cover.Timer1.DriveByHand();
    // A snapshot that ended meanwhile goes at the cover's next tick unless the cover pauses.
    auto paused = [&] {
        cover.ShowSnapshot(common::WelcomeBmp, 77);
        cover.Timer1.Elapse();
        return cover.SnapshotStamp == 77;
    };
    ThreeWindows();
    const QPoint on_a(400, 540);
    struct Step {
        const char* what;
        std::function<void()> act;
        bool paused;
    };
    const std::vector<Step> steps = {
        {"a press", [&] { station_->PointerDown(on_a); }, true},
        {"its tap", [&] { station_->PointerUp(on_a); }, false},  // PressedWin stays set
        {"a press held still",
         [&] {
             station_->PointerDown(on_a);
             now_ += 1001;
         },
         true},
        {"the pick-up", [&] { station_->PointerMove(on_a + QPoint(1, 0)); }, true},
        {"the carry",
         [&] {
             now_ += 100;
             station_->PointerMove(QPoint(2000, 540));
         },
         true},
        {"the drop",
         [&] {
             now_ += 100;
             station_->PointerUp(QPoint(2000, 540));
         },
         false},
        {"a press on b", [&] { station_->PointerDown(QPoint(1200, 540)); }, true},
        {"a scroll", [&] { station_->PointerMove(QPoint(1200, 600)); }, true},
        {"its release", [&] { station_->PointerUp(QPoint(1200, 620)); }, false},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(paused(), step.paused) << step.what;
    }
}

}  // namespace
}  // namespace kv
