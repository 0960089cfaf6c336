#pragma once
// Replaying operations into a page's ink layer: the only way ink enters the layer for good.

#include <QImage>

#include "Board/Operation.h"
#include "Board/Page.h"

namespace board {

// Replays one operation into ink. background is read by the lasso erase only: inside the lasso the ink
// layer becomes a copy of it.
void RenderOperation(const QImage& background, QImage& ink, const TOperation& op);

// Clears ink to transparent and replays every operation of the page in order. A busy page is replayed in
// horizontal bands side by side, each band on a thread of its own writing only its rows; the layer comes
// out the same byte for byte as on one thread.
void ReplayPage(const TPage& page, const QImage& background, QImage& ink);

// The same in the given number of bands of equal height (1: every operation on the calling thread, one after
// another), replayed by up to `threads` threads, each taking the next band not yet taken.
void ReplayPageInBands(const TPage& page, const QImage& background, QImage& ink, int bands, int threads);
inline void ReplayPageInBands(const TPage& page, const QImage& background, QImage& ink, int bands) {
    ReplayPageInBands(page, background, ink, bands, bands);
}
// The threads ReplayPage replays on: one for a page of few operations or a small layer, else one per core up
// to 8, with at least 32 rows each; it cuts up to four bands per thread.
int ReplayBands(const TPage& page, const QImage& ink);

}  // namespace board
