// A removed operation is released with its segments and points: the heap returns to where it was.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "Board/Page.h"

namespace {

std::atomic<long> live_allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    ++live_allocations;
    return block;
}

void operator delete(void* block) noexcept {
    if (block != nullptr) {
        --live_allocations;
        std::free(block);
    }
}

void operator delete(void* block, std::size_t) noexcept {
    operator delete(block);
}

namespace board {
namespace {

std::unique_ptr<TOperation> SoftStrokeWithCorners() {
    auto operation = std::make_unique<TOperation>();
    operation->Kind = kSoftPen;
    operation->Thickness = 6;
    for (int i = 0; i < 50; ++i) {
        TOperationPoint point;
        point.X = i;
        point.Y = i % 7;
        operation->AppendPoint(point);
        if (i % 10 == 9) {
            operation->StartSegmentAtLastPoint();
        }
    }
    return operation;
}

TEST(OperationReleaseTest, UndoAndCleanReleaseEveryOperationWithItsSegments) {
    TPage page("", 0, 0, 0);
    page.Operations.reserve(8);
    const long before = live_allocations.load();
    page.AppendOperation(SoftStrokeWithCorners());
    const long with_one = live_allocations.load();
    page.Undo();
    const long after_undo = live_allocations.load();

    page.AppendOperation(SoftStrokeWithCorners());
    page.AppendOperation(SoftStrokeWithCorners());
    page.Clean();
    const long after_clean = live_allocations.load();

    EXPECT_GT(with_one, before);
    EXPECT_EQ(after_undo, before);
    EXPECT_EQ(after_clean, before);
}

TEST(OperationReleaseTest, DestroyingAPageReleasesAllItOwns) {
    const long before = live_allocations.load();
    {
        auto page = std::make_unique<TPage>(QStringLiteral("/tmp/some/picture.png"), 0, 0, 0);
        page->AppendOperation(SoftStrokeWithCorners());
        page->AppendOperation(SoftStrokeWithCorners());
    }
    EXPECT_EQ(live_allocations.load(), before);
}

}  // namespace
}  // namespace board
