#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>

#include "Common/DisplayList.h"
#include "Common/Global.h"
#include "Kv/NavForm.h"
#include "Kv/WindowScanner.h"
#include "TileFixture.h"
#include "platform/displays/FakeDisplays.h"

namespace kv {
namespace {

namespace displays = platform::displays;

displays::Monitor Teaching(const std::string& name, int left, int width, int dpi = 96) {
    displays::Monitor monitor;
    monitor.name = name;
    monitor.primary = left == 0;
    monitor.bounds = monitor.work_area = displays::Rect{left, 0, left + width, 1080};
    monitor.dpi = dpi;
    return monitor;
}

class StationFormTest : public ::testing::Test {
  protected:
    StationFormTest() {
        auto windows = std::make_unique<x11::FakeWindowSystem>();
        windows_ = windows.get();
        x11::SetWindowSystem(std::move(windows));
        common::SysConfig = std::make_unique<common::TSysConfig>();
        common::LoadSharedBitmaps(pictures_.path() + "/");
        common::AppRunning = true;
    }
    ~StationFormTest() override {
        station_.reset();
        VisibleWinVtr.clear();
        PlayerWinMap.clear();
        VisibleWinMap.clear();
        common::MainDisplay = nullptr;
        common::SysConfig.reset();
        displays::SetBackend(nullptr);
        x11::SetWindowSystem(nullptr);
    }

    void Show(std::vector<displays::Monitor> monitors) {
        displays::UseFakeMonitors(std::move(monitors));
        common::RefreshDisplays(nullptr);
        station_ = std::make_unique<TStationForm>();
        StationForm = station_.get();
        station_->UpdateTimer.stop();
        station_->FormShow();
    }

    TVisibleWin* Window(const std::string& title) {
        x11::WindowInfo info;
        info.class_name = "Notepad";
        info.title = title;
        info.pid = 4321;
        info.visible = true;
        info.geometry = info.frame = x11::Rect{0, 0, 800, 600};
        const x11::WindowId id = windows_->Add(info);
        auto record = std::make_unique<TVisibleWin>(id, common::TRect{0, 0, 800, 600},
                                                    QString::fromStdString(title), "Notepad", 0, 4321);
        TVisibleWin* kept = record.get();
        VisibleWinMap[id] = std::move(record);
        VisibleWinVtr.push_back(kept);
        return kept;
    }

    QTemporaryDir pictures_;
    x11::FakeWindowSystem* windows_ = nullptr;
    std::unique_ptr<TStationForm> station_;
};

TEST_F(StationFormTest, TwoDisplaysOf1920And1280GiveTwoHalvesOf1600) {
    Show({Teaching("TEACH2", 1920, 1280), Teaching("TEACH1", 0, 1920)});
    EXPECT_EQ(station_->geometry(), QRect(0, 0, 3200, 1080));
    EXPECT_EQ(station_->LeftLayout->geometry(), QRect(0, 0, 1600, 1080));
    EXPECT_EQ(station_->RightLayout->geometry(), QRect(1600, 0, 1600, 1080));
    EXPECT_EQ(LeftContainer->Area, (common::TRect{0, 0, 1600, 1080}));
    EXPECT_EQ(RightContainer->Area, (common::TRect{1600, 0, 3200, 1080}));
    EXPECT_EQ(LeftContainer->DisplayRecord->DeviceName, "TEACH1");  // the smaller left edge
    EXPECT_EQ(RightContainer->DisplayRecord->DeviceName, "TEACH2");
    EXPECT_EQ(board::GetContainerServices()->StationFormBounds(), station_->geometry());
}

TEST_F(StationFormTest, EqualLeftEdgesTakeTheSecondEntryForBoth) {
    Show({Teaching("A", 0, 1600), Teaching("B", 0, 1600)});
    EXPECT_EQ(LeftContainer->DisplayRecord->DeviceName, "B");
    EXPECT_EQ(RightContainer->DisplayRecord->DeviceName, "B");
    EXPECT_EQ(station_->width(), 3200);
}

TEST_F(StationFormTest, AHalfShowsWelcomeWithoutTilesAndBackgroundsWithTheDashedPlaceholder) {
    Show({Teaching("TEACH1", 0, 1600), Teaching("TEACH2", 1600, 1600)});
    QImage welcome(1600, 1080, QImage::Format_ARGB32_Premultiplied);
    welcome.fill(Qt::transparent);
    {
        QPainter painter(&welcome);
        painter.drawImage(QRect(0, 0, 1600, 1080), common::WelcomeBmp);
    }
    EXPECT_EQ(PaintedLayout(station_->LeftLayout), welcome);

    RightContainer->MaxWins = 4;
    RightContainer->AddWin(Window("tiled"));
    TVisibleWin* dragged = Window("dragged");
    QCursor::setPos(2800, 800);
    ASSERT_EQ(station_->DragOver(station_->RightLayout, QPointF(2800, 800), dragged), Qt::CopyAction);
    const QImage right = PaintedLayout(station_->RightLayout);
    EXPECT_EQ(right.pixel(1, 540), 0xFF101010u);  // left of the tiles
    const common::TRect tiled = RightMonitorItemVtr[0]->TileRect;
    const QRect in_layout(tiled.Left - 1600, tiled.Top, tiled.Width(), tiled.Height());
    QImage expected(in_layout.size(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&expected);
        painter.drawImage(QRect(QPoint(0, 0), in_layout.size()), common::BkgBmp);
    }
    EXPECT_EQ(right.copy(in_layout).pixel(in_layout.width() / 2, in_layout.height() / 2),
              expected.pixel(in_layout.width() / 2, in_layout.height() / 2));
    const common::TRect placeholder = station_->PreviewTile->TileRect;
    EXPECT_EQ(right.pixel(placeholder.Left - 1600 + 2, placeholder.Top + 2), 0xFFFF9E00u);
    station_->DragLeave(station_->RightLayout);
}

TEST_F(StationFormTest, AMarginDropChangesNothingAndTheNextHoverUsesAFreshPlaceholder) {
    Show({Teaching("TEACH1", 0, 1600), Teaching("TEACH2", 1600, 1600)});
    TVisibleWin* window = Window("dragged");
    QCursor::setPos(800, 500);
    ASSERT_EQ(station_->DragOver(station_->LeftLayout, QPointF(800, 500), window), Qt::CopyAction);
    EXPECT_EQ(station_->DragOver(station_->LeftLayout, QPointF(50, 500), window), Qt::IgnoreAction);
    station_->DragDrop(station_->LeftLayout, QPointF(50, 500), window);
    EXPECT_EQ(station_->PreviewTile, nullptr);
    EXPECT_TRUE(LeftMonitorItemVtr.empty());
    EXPECT_EQ(LeftContainer->DragOverWin, nullptr);

    ASSERT_EQ(station_->DragOver(station_->LeftLayout, QPointF(800, 500), window), Qt::CopyAction);
    ASSERT_NE(station_->PreviewTile, nullptr);
    EXPECT_EQ(LeftContainer->Items.size(), 1u);
    station_->DragDrop(station_->LeftLayout, QPointF(800, 500), window);
    ASSERT_EQ(LeftMonitorItemVtr.size(), 1u);
    EXPECT_EQ(LeftMonitorItemVtr[0]->Win, window);
    EXPECT_EQ(LeftMonitorItemVtr[0]->HomeRect,
              (common::TRect{711, 450, 889, 550}));  // where the placeholder was
    EXPECT_TRUE(RightContainer->HasWin(window));     // alone, and the other screen was empty
    EXPECT_EQ(station_->PreviewTile, nullptr);
    EXPECT_TRUE(LeftContainer->Items.empty());
}

TEST_F(StationFormTest, ADragOfOtherDataIsRefused) {
    Show({Teaching("TEACH1", 0, 1600), Teaching("TEACH2", 1600, 1600)});
    QMimeData text;
    text.setText(QStringLiteral("not a window"));
    QDragEnterEvent event(QPoint(800, 500), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    event.setAccepted(false);
    QCoreApplication::sendEvent(station_->LeftLayout, &event);
    EXPECT_FALSE(event.isAccepted());

    QMimeData ours;
    ours.setData(kVisibleWinMimeType, QByteArray::number(Window("w")->Handle));
    QDragEnterEvent accepted(QPoint(800, 500), Qt::CopyAction, &ours, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(station_->LeftLayout, &accepted);
    EXPECT_TRUE(accepted.isAccepted());
    // A window that is gone counts as a drag without a source.
    EXPECT_EQ(station_->DragOver(station_->LeftLayout, QPointF(800, 500), nullptr), Qt::IgnoreAction);
}

TEST_F(StationFormTest, PageDownTurnsTheLeftShowElseTheRightOneAndGoesOnUnlessTheRightTookIt) {
    Show({Teaching("TEACH1", 0, 1600), Teaching("TEACH2", 1600, 1600)});
    EXPECT_FALSE(station_->PageKey(34));  // no show anywhere: passed on
    TVisibleWin* right_deck = Window("right - PowerPoint");
    RightContainer->AddWin(right_deck);
    x11::WindowInfo show;
    show.class_name = "screenClass";
    show.title = "PowerPoint 幻灯片放映 - [right]";
    show.visible = true;
    const x11::WindowId right_show = windows_->Add(show);
    right_deck->Player =
        std::make_unique<TVisibleWin>(right_show, common::TRect{}, QString(), "screenClass", 0, 0);
    EXPECT_TRUE(station_->PageKey(34));
    EXPECT_EQ(windows_->keys().back().focus, right_show);
    EXPECT_EQ(windows_->keys().back().virtual_key, 34);

    TVisibleWin* left_deck = Window("left - PowerPoint");
    LeftContainer->AddWin(left_deck);
    show.title = "PowerPoint 幻灯片放映 - [left]";
    const x11::WindowId left_show = windows_->Add(show);
    left_deck->Player =
        std::make_unique<TVisibleWin>(left_show, common::TRect{}, QString(), "screenClass", 0, 0);
    EXPECT_FALSE(station_->PageKey(33));  // the left took it; the key goes on
    EXPECT_EQ(windows_->keys().back().focus, left_show);
    EXPECT_EQ(windows_->keys().back().virtual_key, 33);
}

TEST_F(StationFormTest, ACloseRequestLeavesTheFormOpenAndTheTimerStopsForGood) {
    Show({Teaching("TEACH1", 0, 1600), Teaching("TEACH2", 1600, 1600)});
    station_->show();
    EXPECT_FALSE(station_->close());
    EXPECT_TRUE(station_->isVisible());
    station_->UpdateTimerTimer();
    EXPECT_TRUE(station_->UpdateTimer.isActive());
    common::AppRunning = false;
    station_->UpdateTimerTimer();
    EXPECT_FALSE(station_->UpdateTimer.isActive());
    common::AppRunning = true;
}

TEST_F(StationFormTest, ARecordDestroyedDuringAHoverLeavesNoFreedTileInUse) {
    Show({Teaching("TEACH1", 0, 1600), Teaching("TEACH2", 1600, 1600)});
    common::TNvDisplay console;
    console.Bounds = console.WorkArea = common::TRect{3200, 0, 4800, 1080};
    common::MainDisplay = &console;
    TVisibleWin* tiled = Window("tiled");
    LeftContainer->AddWin(tiled);
    TVisibleWin* dragged = Window("dragged");
    QCursor::setPos(800, 500);
    ASSERT_EQ(station_->DragOver(station_->LeftLayout, QPointF(800, 500), dragged), Qt::CopyAction);
    const x11::WindowId dragged_handle = dragged->Handle;
    windows_->Remove(dragged_handle);
    ApplyPass(CollectPass());  // the scanner drops the vanished window
    EXPECT_EQ(VisibleWinMap.count(dragged_handle), 0u);
    EXPECT_EQ(LeftContainer->DragOverWin, nullptr);
    EXPECT_TRUE(LeftContainer->Items.empty());
    EXPECT_EQ(station_->PreviewTile, nullptr);
    bool changed = false;
    station_->UpdateTiles(LeftContainer.get(), changed);  // reads every tile in use (clean under ASan)
    PaintedLayout(station_->LeftLayout);
}

}  // namespace
}  // namespace kv
