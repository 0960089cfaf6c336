#include "Board/PageBackground.h"

#include <QFileInfo>
#include <QPainter>

#include "Board/BoardResources.h"
#include "Board/PixelBlend.h"
#include "platform/log/Log.h"

namespace board {

BackgroundFileMissing::BackgroundFileMissing() : std::runtime_error("指定的背景文件不存在") {}

QRgb DisplayBackgroundColor(int background) {
    switch (background) {
        case kBackgroundBlack:
            return 0xFF1D1D1D;
        case kBackgroundWhite:
            return 0xFFF8F8F8;
        default:
            return 0xFF003822;
    }
}

const QImage* GridTile(int gridType, int gridSize) {
    const size_t size_index = gridSize >= 0 && gridSize < kGridTileCount ? static_cast<size_t>(gridSize) : 0;
    const QImage* tile = nullptr;
    if (gridType == kGridTian) {
        tile = &TianTiles[size_index];
    } else if (gridType == kGridXian) {
        tile = &XianTiles[size_index];
    }
    return tile != nullptr && !tile->isNull() ? tile : nullptr;
}

void TileGrid(QImage& layer, int gridType, int gridSize) {
    const QImage* tile = GridTile(gridType, gridSize);
    if (tile == nullptr || layer.isNull()) {
        return;
    }
    const int tile_width = tile->width();
    const int tile_height = tile->height();
    const int rows = (tile_height - 1 + layer.height()) / tile_height;
    const int columns = (tile_width - 1 + layer.width()) / tile_width;
    QPainter painter(&layer);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            painter.drawImage(QPoint(c * tile_width, r * tile_height), *tile);
        }
    }
}

bool IsPicturePage(const TPage& page) {
    return page.Background == kBackgroundPicture && !page.BkgFile.isEmpty();
}

QImage BuildPictureLayer(const TPage& page, QSize size) {
    if (!QFileInfo::exists(page.BkgFile)) {
        throw BackgroundFileMissing();
    }
    const QImage picture(page.BkgFile);
    if (picture.isNull()) {
        platform::log::Warning("board background picture cannot be decoded; the page shows no picture");
    }
    QImage layer(size, kLayerFormat);
    if (layer.isNull()) {
        return layer;
    }
    layer.fill(Qt::transparent);
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRect(QPoint(0, 0), size), picture);
    return layer;
}

QImage BuildPlainLayer(const TPage& page, QSize size, QRgb color) {
    QImage layer(size, kLayerFormat);
    if (layer.isNull()) {
        return layer;
    }
    layer.fill(QColor::fromRgba(color));
    if (page.GridType > 0) {
        TileGrid(layer, page.GridType, page.GridSize);
    }
    return layer;
}

QImage BuildDisplayBackground(const TPage& page, QSize form_size) {
    if (IsPicturePage(page)) {
        return BuildPictureLayer(page, form_size);
    }
    return BuildPlainLayer(page, QSize(BoardMaxWidth, BoardMaxHeight),
                           DisplayBackgroundColor(page.Background));
}

}  // namespace board
