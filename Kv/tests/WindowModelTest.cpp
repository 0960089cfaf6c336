#include <QApplication>
#include <QMouseEvent>

#include "Board/BoardForm.h"
#include "Common/Utils.h"
#include "TileFixture.h"

namespace kv {
namespace {

class WindowModelTest : public TileTest {};

TEST_F(WindowModelTest, DestroyingARecordWithAPlayerClearsTheMarksAndItsEntries) {
    enum Mark { Editor, Show, Other };
    struct Case {
        Mark snapshot;
        Mark broadcast;
        bool snapshot_cleared;
        bool broadcast_cleared;
    };
    const Case cases[] = {
        {Editor, Show, true, true},
        {Show, Editor, true, true},
        {Other, Show, false, true},
        {Editor, Other, true, false},
    };
    TVisibleWin* other = Window("other");
    for (const Case& c : cases) {
        TVisibleWin* editor = Window("deck - PowerPoint");
        TVisibleWin* show = StartSlideShow(editor);
        const x11::WindowId editor_handle = editor->Handle;
        const x11::WindowId show_handle = show->Handle;
        auto pick = [&](Mark mark) { return mark == Editor ? editor : mark == Show ? show : other; };
        SnapshotWin = pick(c.snapshot);
        BoardcastWin = pick(c.broadcast);
        DestroyVisibleWin(editor_handle);
        EXPECT_EQ(SnapshotWin == nullptr, c.snapshot_cleared);
        EXPECT_EQ(BoardcastWin == nullptr, c.broadcast_cleared);
        EXPECT_EQ(VisibleWinMap.count(editor_handle), 0u);
        EXPECT_EQ(PlayerWinMap.count(show_handle), 0u);
        EXPECT_EQ(VisibleWinVtr, std::vector<TVisibleWin*>{other});
    }
    SnapshotWin = other;
    DestroyVisibleWin(0x999);  // unknown: nothing changes
    EXPECT_EQ(SnapshotWin, other);
    EXPECT_EQ(VisibleWinMap.size(), 1u);
}

TEST_F(WindowModelTest, ANewRecordStartsSeenChangedAndCountedOnce) {
    TVisibleWin* record = Window("fresh");
    EXPECT_TRUE(record->Seen);
    EXPECT_TRUE(record->Changed);
    EXPECT_EQ(record->SeenCount, 1);
    EXPECT_EQ(record->Player, nullptr);
    EXPECT_EQ(record->Icon, nullptr);
    EXPECT_LE(common::NowMs() - record->CreateTime, 5000);
}

TEST_F(WindowModelTest, TwoSnapshotsInARowLeaveOnePictureAlive) {
    SetSnapshotBmp(QImage(4, 4, QImage::Format_ARGB32));
    const std::weak_ptr<const QImage> first = SnapshotBmp;
    const std::int64_t first_time = SnapshotTime;
    SetSnapshotBmp(QImage(8, 8, QImage::Format_ARGB32));
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(SnapshotBmp.use_count(), 1);
    EXPECT_GE(SnapshotTime, first_time);
}

TEST_F(WindowModelTest, TheBoardsFindBothContainersAndTheStationFormThroughTheServices) {
    board::ContainerServices* services = board::GetContainerServices();
    ASSERT_NE(services, nullptr);
    EXPECT_EQ(services->LeftContainer(), LeftContainer.get());
    EXPECT_EQ(services->RightContainer(), RightContainer.get());
    EXPECT_EQ(services->LeftContainer()->BoardForm(), LeftContainer->Board.get());
    EXPECT_NE(LeftContainer->Board.get(), RightContainer->Board.get());
    EXPECT_EQ(services->RightContainer()->Display()->DeviceName, "TEACH2");
    EXPECT_EQ(services->StationFormBounds(), QRect(0, 0, 3200, 1080));
    EXPECT_EQ(LeftContainer->Area, (common::TRect{0, 0, 1600, 1080}));
    EXPECT_EQ(RightContainer->Area, (common::TRect{1600, 0, 3200, 1080}));
    EXPECT_FALSE(LeftContainer->Board->isVisible());
    EXPECT_EQ(LeftContainer->CoverForm->parentWidget(), StationForm);
    EXPECT_TRUE(LeftContainer->CoverForm->isWindow());
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

void Mouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

class ContainerBoardsTest : public TileTest {};

TEST_F(ContainerBoardsTest, TheTwoBoardsMirrorAStrokeAndSpanTheStationForm) {
    board::TBoardForm* left = LeftContainer->Board.get();
    board::TBoardForm* right = RightContainer->Board.get();
    ASSERT_EQ(left->OtherBoard(), right);
    ASSERT_EQ(right->OtherBoard(), left);
    left->OpenBoard(QString(), true, 1);
    right->OpenBoard(QString(), true, 1);
    ASSERT_EQ(left->PageIndex, right->PageIndex);
    left->PenModel = 1;
    Mouse(left, QEvent::MouseButtonPress, QPointF(100, 200), Qt::LeftButton, Qt::LeftButton);
    Mouse(left, QEvent::MouseMove, QPointF(300, 200), Qt::NoButton, Qt::LeftButton);
    Mouse(left, QEvent::MouseButtonRelease, QPointF(300, 200), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(left->InkBitmap.isNull());
    EXPECT_EQ(right->InkBitmap, left->InkBitmap);

    left->PageImgClick();
    EXPECT_EQ(board::BoardSpan, 1);
    EXPECT_EQ(left->geometry(), StationForm->geometry());
    left->PageImgClick();
    EXPECT_EQ(board::BoardSpan, 0);
}

}  // namespace
}  // namespace kv
