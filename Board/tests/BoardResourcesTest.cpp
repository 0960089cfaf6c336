// What InitBoardResources and the first board construction leave in the board's shared values.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "Board/BoardResources.h"
#include "Board/ShellServices.h"
#include "BoardTestSupport.h"
#include "Common/Exception.h"
#include "Common/HostBuild.h"
#include "Common/Utils.h"

namespace board {
namespace {

class BoardResourcesTest : public testing_support::RenderTest {};

TEST_F(BoardResourcesTest, ToolBarSlotsHold60x60PicturesExceptTheNamedNaSlots) {
    int filled = 0;
    for (int row = 0; row < kToolButtonRows; ++row) {
        for (int state = 0; state < kToolButtonStates; ++state) {
            const QImage& slot = ToolBtnBmps[static_cast<size_t>(row)][static_cast<size_t>(state)];
            const bool has_no_picture = state == 2 && (row == 3 || row == 4 || row == 5 || row == 8);
            SCOPED_TRACE(testing::Message() << "row " << row << " state " << state);
            EXPECT_EQ(*ToolBtnNames[static_cast<size_t>(row)][static_cast<size_t>(state)] == '\0',
                      has_no_picture);
            if (has_no_picture) {
                EXPECT_TRUE(slot.isNull());
            } else {
                EXPECT_EQ(slot.size(), QSize(60, 60));
                EXPECT_TRUE(slot.hasAlphaChannel());
                ++filled;
            }
        }
    }
    EXPECT_EQ(filled, 23);
}

TEST_F(BoardResourcesTest, StampSizesFollowTheirNumbers) {
    const int expected_sides[kStampCount] = {3,  3,  3,  5,  5,  7,  7,  9,  9,  11,
                                             11, 13, 13, 15, 15, 17, 17, 19, 19, 21};
    for (int i = 0; i < kStampCount; ++i) {
        EXPECT_EQ(DotBmps[static_cast<size_t>(i)].size(), QSize(expected_sides[i], expected_sides[i]))
            << i + 1;
    }
}

TEST_F(BoardResourcesTest, FirstBoardPicturesHaveTheirSizes) {
    for (int i = 0; i < kGridTileCount; ++i) {
        const int side = 54 + 27 * i;
        EXPECT_EQ(TianTiles[static_cast<size_t>(i)].size(), QSize(side, side));
        EXPECT_EQ(XianTiles[static_cast<size_t>(i)].size(), QSize(side, side));
    }
    EXPECT_EQ(SyncBmps[0].size(), QSize(24, 20));
    EXPECT_EQ(SyncBmps[1].size(), QSize(24, 20));
    EXPECT_NE(SyncBmps[0], SyncBmps[1]);
}

TEST_F(BoardResourcesTest, PanelPicturesAre26x26) {
    QImage picture;
    std::vector<const char*> all;
    all.insert(all.end(), PenModelNames.begin(), PenModelNames.end());
    all.insert(all.end(), EraserModeNames.begin(), EraserModeNames.end());
    all.insert(all.end(), BkgModeNames.begin(), BkgModeNames.end());
    all.insert(all.end(), GridTypeNames.begin(), GridTypeNames.end());
    all.insert(all.end(), GridSizeNames.begin(), GridSizeNames.end());
    ASSERT_EQ(all.size(), 15u);
    for (const char* name : all) {
        common::LoadResourceBitmap(picture, QString::fromLatin1(name));
        EXPECT_EQ(picture.size(), QSize(26, 26)) << name;
    }
}

TEST_F(BoardResourcesTest, BrushesAndColours) {
    const QRgb expected[kPenColorCount] = {0xFFFF0000, 0xFF0000FF, 0xFF00FF00,
                                           0xFFFFFF00, 0xFFFFFFFF, 0xFFFF00FF};
    for (int i = 0; i < kPenColorCount; ++i) {
        const QPen& brush = ColorBrushes[static_cast<size_t>(i)];
        EXPECT_EQ(PenColors[static_cast<size_t>(i)], expected[i]);
        EXPECT_EQ(brush.color().rgba(), expected[i]);
        EXPECT_EQ(brush.width(), 3);
        EXPECT_EQ(brush.capStyle(), Qt::RoundCap);
        EXPECT_EQ(brush.joinStyle(), Qt::RoundJoin);
    }
    EXPECT_EQ(FrameBrush.color().rgba(), 0xFF777777u);
    EXPECT_EQ(FrameBrush.width(), 1);
    EXPECT_EQ(NavFrameBrush.color().rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(NavFrameBrush.width(), 3);
    EXPECT_EQ(NavViewBrush.color().rgba(), 0xAF000000u);
    EXPECT_EQ(NavViewBrush.width(), 1);
}

TEST_F(BoardResourcesTest, TheBoardFolderLiesUnderTheTemporaryFolder) {
    const QFileInfo folder(BoardTempDir);
    EXPECT_TRUE(folder.isDir());
    EXPECT_EQ(folder.fileName(), QStringLiteral("Board"));
}

TEST_F(BoardResourcesTest, ALaterBoardConstructionLoadsNoPictureAgain) {
    const qint64 tile_key = TianTiles[1].cacheKey();
    const qint64 sync_key = SyncBmps[1].cacheKey();
    NavFrameBrush.setWidth(7);
    NavViewBrush.setWidth(7);
    CompleteBoardResources();
    EXPECT_EQ(TianTiles[1].cacheKey(), tile_key);
    EXPECT_EQ(SyncBmps[1].cacheKey(), sync_key);
    EXPECT_EQ(NavFrameBrush.width(), 3);
    EXPECT_EQ(NavViewBrush.width(), 1);
}

TEST_F(BoardResourcesTest, AMissingResourceThrows) {
    QImage picture;
    EXPECT_THROW(common::LoadResourceBitmap(picture, QStringLiteral("DOT_21")), common::EResNotFound);
}

class RecordingShell : public ShellServices {
  public:
    void LoadSettings(const QString& file_path) override { loaded_from = file_path; }
    ShellBoardSettings BoardSettings() const override { return {}; }
    BoardDisplay* BoardDisplayForm() override { return nullptr; }
    BoardDisplay& CreateBoardDisplayForm() override { throw std::logic_error("not used here"); }
    void MainImageClick() override {}

    QString loaded_from;
};

TEST_F(BoardResourcesTest, TheShellsBuildEndsByLoadingOrvelBin) {
    RecordingShell shell;
    SetShellServices(&shell);
    common::SetHostBuild(common::HostBuild::Orvel);
    InitBoardResources();
    SetShellServices(nullptr);
    EXPECT_TRUE(shell.loaded_from.endsWith(QStringLiteral("/Orvel.bin"))) << shell.loaded_from.toStdString();
    EXPECT_EQ(TintIndex, 0);
}

TEST_F(BoardResourcesTest, TheShellsBuildWithoutTheShellFailsClearly) {
    common::SetHostBuild(common::HostBuild::Orvel);
    EXPECT_THROW(InitBoardResources(), std::logic_error);
    EXPECT_EQ(TintIndex, 0);
    EXPECT_FALSE(BoardTempDir.isEmpty());
}

TEST_F(BoardResourcesTest, KelvanesBuildDoesNotTouchTheShell) {
    RecordingShell shell;
    SetShellServices(&shell);
    InitBoardResources();
    SetShellServices(nullptr);
    EXPECT_TRUE(shell.loaded_from.isEmpty());
}

}  // namespace
}  // namespace board
