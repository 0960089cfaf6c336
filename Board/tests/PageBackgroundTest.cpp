// The background layer of a page: colours, grid tiling and the stretched picture.
#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>

#include "Board/BoardResources.h"
#include "Board/PageBackground.h"
#include "BoardTestSupport.h"

namespace board {
namespace {

class PageBackgroundTest : public testing_support::RenderTest {};

TEST_F(PageBackgroundTest, PlainPagesFillTheCanvasWithTheirScreenColour) {
    struct Case {
        int background;
        QRgb colour;
    };
    const Case cases[] = {
        {kBackgroundGreen, 0xFF003822},
        {kBackgroundBlack, 0xFF1D1D1D},
        {kBackgroundWhite, 0xFFF8F8F8},
        {kBackgroundPicture, 0xFF003822},  // 3 without a picture looks green
        {17, 0xFF003822},
    };
    for (const Case& c : cases) {
        const TPage page("", 0, 0, c.background);
        const QImage layer = BuildDisplayBackground(page, QSize(100, 80));
        SCOPED_TRACE(c.background);
        EXPECT_EQ(layer.size(), QSize(BoardMaxWidth, BoardMaxHeight));
        EXPECT_EQ(layer.pixel(0, 0), c.colour);
        EXPECT_EQ(layer.pixel(399, 299), c.colour);
    }
}

TEST_F(PageBackgroundTest, GridTilesRepeatFromTheTopLeftUnscaled) {
    for (int grid_type : {kGridTian, kGridXian}) {
        for (int grid_size = 0; grid_size < 3; ++grid_size) {
            const TPage page("", grid_size, grid_type, kBackgroundBlack);
            const QImage layer = BuildDisplayBackground(page, QSize(100, 80));
            const QImage& tile = *GridTile(grid_type, grid_size);
            const int side = 54 + 27 * grid_size;
            ASSERT_EQ(tile.size(), QSize(side, side));
            QImage expected_cell(side, side, QImage::Format_ARGB32_Premultiplied);
            expected_cell.fill(QColor::fromRgba(0xFF1D1D1D));
            QPainter(&expected_cell).drawImage(0, 0, tile);
            SCOPED_TRACE(testing::Message() << grid_type << "/" << grid_size);
            // Every full cell and the cut last row and column show the same tile.
            for (const QPoint origin :
                 {QPoint(0, 0), QPoint(side, 0), QPoint(0, side), QPoint(side * 2, side)}) {
                for (int y = 0; y < side && origin.y() + y < layer.height(); y += 3) {
                    for (int x = 0; x < side && origin.x() + x < layer.width(); x += 3) {
                        ASSERT_EQ(layer.pixel(origin.x() + x, origin.y() + y), expected_cell.pixel(x, y))
                            << origin.x() + x << "," << origin.y() + y;
                    }
                }
            }
            const int last_column = (layer.width() - 1) / side * side;
            EXPECT_EQ(layer.pixel(layer.width() - 1, 0),
                      expected_cell.pixel(layer.width() - 1 - last_column, 0));
        }
    }
}

TEST_F(PageBackgroundTest, GridPixelsAreFaintLightGrey) {
    for (const QImage* tile : {&TianTiles[0], &XianTiles[2]}) {
        bool any_grid_pixel = false;
        for (int y = 0; y < tile->height(); ++y) {
            for (int x = 0; x < tile->width(); ++x) {
                const QRgb pixel = tile->pixel(x, y);
                if (qAlpha(pixel) == 0) {
                    continue;
                }
                any_grid_pixel = true;
                ASSERT_EQ(pixel & 0x00FFFFFF, 0x00B9B9B9u);
                ASSERT_LE(qAlpha(pixel), 40);
            }
        }
        EXPECT_TRUE(any_grid_pixel);
    }
}

TEST_F(PageBackgroundTest, UnknownGridValuesFallBack) {
    EXPECT_EQ(GridTile(kGridNone, 0), nullptr);
    EXPECT_EQ(GridTile(3, 0), nullptr);
    EXPECT_EQ(GridTile(-1, 0), nullptr);
    EXPECT_EQ(GridTile(kGridTian, 7), &TianTiles[0]);
    EXPECT_EQ(GridTile(kGridXian, -1), &XianTiles[0]);
    const TPage page("", 0, 9, kBackgroundWhite);
    const QImage layer = BuildDisplayBackground(page, QSize(100, 80));
    EXPECT_EQ(layer.pixel(0, 0), 0xFFF8F8F8u);
}

TEST_F(PageBackgroundTest, APicturePageIsStretchedToTheFormSize) {
    QTemporaryDir folder;
    const QString file = folder.filePath("picture.png");
    QImage picture(20, 10, QImage::Format_ARGB32);
    picture.fill(QColor::fromRgba(0xFF0000FF));
    QPainter(&picture).fillRect(10, 0, 10, 10, QColor::fromRgba(0xFFFF0000));
    ASSERT_TRUE(picture.save(file));
    const TPage page(file, 0, kGridTian, kBackgroundGreen);
    const QImage layer = BuildDisplayBackground(page, QSize(200, 150));
    EXPECT_EQ(layer.size(), QSize(200, 150));
    EXPECT_EQ(layer.pixel(20, 75), 0xFF0000FFu);
    EXPECT_EQ(layer.pixel(180, 75), 0xFFFF0000u);
    EXPECT_EQ(layer.pixel(180, 5), 0xFFFF0000u);  // no grid over a picture
}

TEST_F(PageBackgroundTest, AMissingPictureRaisesTheBoardsMessage) {
    const TPage page("/nonexistent/folder/picture.png", 0, 0, 0);
    try {
        BuildDisplayBackground(page, QSize(200, 150));
        FAIL() << "no error for a missing picture";
    } catch (const BackgroundFileMissing& error) {
        EXPECT_STREQ(error.what(), "指定的背景文件不存在");
    }
}

TEST_F(PageBackgroundTest, AnUndecodablePictureGivesAnEmptyLayerNotACrash) {
    QTemporaryDir folder;
    const QString file = folder.filePath("broken.png");
    QFile broken(file);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    const TPage page(file, 0, 0, 0);
    const QImage layer = BuildDisplayBackground(page, QSize(50, 40));
    EXPECT_EQ(layer.size(), QSize(50, 40));
    EXPECT_EQ(layer.pixel(10, 10), 0u);
}

TEST_F(PageBackgroundTest, ThePictureBackgroundIsPickedOnlyWithAFile) {
    TPage page("", 0, 0, kBackgroundPicture);
    page.BkgFile.clear();
    const QImage layer = BuildDisplayBackground(page, QSize(50, 40));
    EXPECT_EQ(layer.size(), QSize(BoardMaxWidth, BoardMaxHeight));
}

}  // namespace
}  // namespace board
