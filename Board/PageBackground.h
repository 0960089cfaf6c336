#pragma once
// The background layer of a page as the board shows it: the page's picture stretched over the form, or a
// canvas-sized colour with an optional grid.

#include <QImage>
#include <QSize>

#include <stdexcept>

#include "Board/Page.h"

namespace board {

// The page's picture file is gone; the text is the board's message for it.
class BackgroundFileMissing : public std::runtime_error {
  public:
    BackgroundFileMissing();
};

// Screen colour of a plain page's background.
QRgb DisplayBackgroundColor(int background);

// The grid tile of a grid type and size, or null for no grid. Grid types other than 1 (tian) and 2 (xian)
// have no tile; a size outside 0..2 falls back to 0 (the values come unchecked from the settings).
const QImage* GridTile(int gridType, int gridSize);

// Tiles the grid over the layer unscaled from its top-left corner; the last row and column are cut by the
// layer's edge. No tile, nothing drawn.
void TileGrid(QImage& layer, int gridType, int gridSize);

// Background 3 with a picture file.
bool IsPicturePage(const TPage& page);

// The page's picture stretched over a new layer of the given size; raises BackgroundFileMissing before
// making anything when the file does not exist.
QImage BuildPictureLayer(const TPage& page, QSize size);

// A new layer of the given size in one colour with the page's grid tiled over it.
QImage BuildPlainLayer(const TPage& page, QSize size, QRgb color);

// A picture page (Background 3 with a file): a new layer of form_size with the picture stretched over it;
// raises BackgroundFileMissing before making anything when the file does not exist. Any other page: a new
// BoardMaxWidth x BoardMaxHeight layer in the page's colour with its grid.
QImage BuildDisplayBackground(const TPage& page, QSize form_size);

}  // namespace board
