#pragma once
// One board page: its background choice, grid, picture file and the ordered list of operations whose replay
// gives its ink. The ink itself is never stored as pixels.

#include <QString>

#include <memory>
#include <vector>

#include "Board/Operation.h"

namespace board {

enum PageBackground : int {
    kBackgroundGreen = 0,
    kBackgroundBlack = 1,
    kBackgroundWhite = 2,
    kBackgroundPicture = 3,
};

enum GridKind : int {
    kGridNone = 0,
    kGridTian = 1,
    kGridXian = 2,
};

class TPage {
  public:
    // Note the order: grid size before grid type. A picture file makes the background 3 whatever is given.
    TPage(const QString& bkgFile, int gridSize, int gridType, int background);
    virtual ~TPage() = default;

    TPage(const TPage&) = delete;
    TPage& operator=(const TPage&) = delete;

    // Creation order is replay order; nothing inserts into the middle.
    std::vector<std::unique_ptr<TOperation>> Operations;
    QString BkgFile;
    int Background = kBackgroundGreen;
    int GridType = kGridNone;
    int GridSize = 0;
    // Largest canvas x and y the ink has reached; never negative.
    int MaxX = 0;
    int MaxY = 0;

    bool HasOperations() const { return !Operations.empty(); }
    // Appends at the end and returns the operation now owned by the page.
    TOperation& AppendOperation(std::unique_ptr<TOperation> operation);
    // The last operation, or null on a page without operations.
    TOperation* LastOperation();
    // Raises the used extent to cover a canvas point.
    void RaiseExtent(int x, int y);
    // Removes and releases the last operation and recomputes the extent from the pen points that remain.
    // Returns false, changing nothing, on a page without operations. The caller rebuilds the ink.
    bool Undo();
    // Removes and releases every operation (the whole-page eraser).
    void Clean();
    // MaxX and MaxY from the points of the pen operations alone; erases do not count.
    void RecomputeExtent();
};

}  // namespace board
