#include "BoardTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>

#include "Board/BoardResources.h"
#include "Board/PageList.h"
#include "Common/HostBuild.h"

namespace board::testing_support {

void EnsureBoardResources() {
    static const bool loaded = [] {
        static QTemporaryDir temp_root;
        setenv("TMPDIR", QDir::toNativeSeparators(temp_root.path()).toLocal8Bit().constData(), 1);
        common::SetHostBuild(common::HostBuild::Kelvane);
        InitBoardResources();
        CompleteBoardResources();
        return true;
    }();
    (void)loaded;
}

TOperationPoint Pt(int x, int y, uint32_t stamp) {
    TOperationPoint point;
    point.Stamp = stamp;
    point.X = x;
    point.Y = y;
    return point;
}

TOperationPoint Square(int left, int top, int right, int bottom) {
    TOperationPoint point = Pt(left, top);
    point.X2 = right;
    point.Y2 = bottom;
    return point;
}

std::unique_ptr<TOperation> MakeOperation(int kind, int thickness, int color,
                                          std::initializer_list<TOperationPoint> points) {
    auto operation = std::make_unique<TOperation>();
    operation->Kind = kind;
    operation->Thickness = thickness;
    operation->Color = color;
    for (const TOperationPoint& point : points) {
        operation->AppendPoint(point);
    }
    return operation;
}

std::unique_ptr<TOperation> StraightStroke(int kind, int thickness, int color, QPoint from, QPoint to,
                                           int step, uint32_t step_ms) {
    auto operation = MakeOperation(kind, thickness, color, {});
    const QPoint delta = to - from;
    const int length = std::max(std::abs(delta.x()), std::abs(delta.y()));
    const int samples = std::max(1, length / step);
    for (int i = 0; i <= samples; ++i) {
        const QPoint at = from + delta * i / samples;
        operation->AppendPoint(Pt(at.x(), at.y(), 1000 + static_cast<uint32_t>(i) * step_ms));
    }
    return operation;
}

QImage NewInkLayer(int width, int height) {
    QImage ink(width, height, QImage::Format_ARGB32_Premultiplied);
    ink.fill(Qt::transparent);
    return ink;
}

QRect InkBounds(const QImage& ink) {
    QRect bounds;
    for (int y = 0; y < ink.height(); ++y) {
        for (int x = 0; x < ink.width(); ++x) {
            if (qAlpha(ink.pixel(x, y)) > 0) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

int InkRowsInColumn(const QImage& ink, int x) {
    int rows = 0;
    for (int y = 0; y < ink.height(); ++y) {
        rows += qAlpha(ink.pixel(x, y)) > 0 ? 1 : 0;
    }
    return rows;
}

void RenderTest::SetUp() {
    EnsureBoardResources();
    common::SetHostBuild(common::HostBuild::Kelvane);
    BoardMaxWidth = 400;
    BoardMaxHeight = 300;
    Pages.Clear();
}

void RenderTest::TearDown() {
    common::SetHostBuild(common::HostBuild::Kelvane);
    Pages.Clear();
}

}  // namespace board::testing_support
