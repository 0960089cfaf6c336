#include "Board/Page.h"

#include <algorithm>

namespace board {

TPage::TPage(const QString& bkgFile, int gridSize, int gridType, int background)
    : BkgFile(bkgFile),
      Background(bkgFile.isEmpty() ? background : kBackgroundPicture),
      GridType(gridType),
      GridSize(gridSize) {}

TOperation& TPage::AppendOperation(std::unique_ptr<TOperation> operation) {
    Operations.push_back(std::move(operation));
    return *Operations.back();
}

TOperation* TPage::LastOperation() {
    return Operations.empty() ? nullptr : Operations.back().get();
}

void TPage::RaiseExtent(int x, int y) {
    MaxX = std::max(MaxX, x);
    MaxY = std::max(MaxY, y);
}

bool TPage::Undo() {
    if (Operations.empty()) {
        return false;
    }
    Operations.pop_back();
    RecomputeExtent();
    return true;
}

void TPage::Clean() {
    Operations.clear();
}

void TPage::RecomputeExtent() {
    MaxX = 0;
    MaxY = 0;
    for (const auto& operation : Operations) {
        if (operation->Kind != kSoftPen && operation->Kind != kHardPen) {
            continue;
        }
        for (const TOperationSegment& segment : operation->Segments) {
            for (const TOperationPoint& point : segment.Points) {
                RaiseExtent(point.X, point.Y);
            }
        }
    }
}

}  // namespace board
