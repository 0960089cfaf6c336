#pragma once
// Replaying operations into a page's ink layer: the only way ink enters the layer for good.

#include <QImage>

#include "Board/Operation.h"
#include "Board/Page.h"

namespace board {

// Replays one operation into ink. background is read by the lasso erase only: inside the lasso the ink
// layer becomes a copy of it.
void RenderOperation(const QImage& background, QImage& ink, const TOperation& op);

// Clears ink to transparent and replays every operation of the page in order.
void ReplayPage(const TPage& page, const QImage& background, QImage& ink);

}  // namespace board
