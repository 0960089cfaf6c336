// The soft pen's stamps: where a line puts them in each build, their tinting and their drawing.
#include <gtest/gtest.h>

#include <vector>

#include "Board/BoardResources.h"
#include "Board/PenStamps.h"
#include "BoardTestSupport.h"

namespace board {
namespace {

using testing_support::Pt;
using Positions = std::vector<QPoint>;

TEST(StampLinePositionsTest, KelvaneRoundsAndIncludesTheStart) {
    EXPECT_EQ(StampLinePositions(Pt(0, 0), Pt(5, 2), common::HostBuild::Kelvane),
              (Positions{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}));
}

TEST(StampLinePositionsTest, OrvelStartsOneStepLaterAndTruncates) {
    EXPECT_EQ(StampLinePositions(Pt(0, 0), Pt(5, 2), common::HostBuild::Orvel),
              (Positions{{1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}}));
}

TEST(StampLinePositionsTest, DirectionsAndTies) {
    struct Case {
        TOperationPoint from, to;
        Positions kelvane;
    };
    const Case cases[] = {
        // Equal axes take the y branch.
        {Pt(0, 0), Pt(2, 2), {{0, 0}, {1, 1}, {2, 2}}},
        {Pt(0, 0), Pt(-2, 2), {{0, 0}, {-1, 1}, {-2, 2}}},
        // Leftward and upward: the minor step is negated; halves round away from zero.
        {Pt(4, 4), Pt(0, 2), {{4, 4}, {3, 3}, {2, 3}, {1, 2}, {0, 2}}},
        {Pt(0, 0), Pt(1, -2), {{0, 0}, {1, -1}, {1, -2}}},
        {Pt(10, 10), Pt(10, 13), {{10, 10}, {10, 11}, {10, 12}, {10, 13}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StampLinePositions(c.from, c.to, common::HostBuild::Kelvane), c.kelvane)
            << c.from.X << "," << c.from.Y << " -> " << c.to.X << "," << c.to.Y;
    }
}

TEST(StampLinePositionsTest, OneStampWhenBothEndsAreEqual) {
    for (common::HostBuild build : {common::HostBuild::Kelvane, common::HostBuild::Orvel}) {
        EXPECT_EQ(StampLinePositions(Pt(7, 8, 1), Pt(7, 8, 99), build), (Positions{{7, 8}}));
    }
}

class StampDrawingTest : public testing_support::RenderTest {};

TEST_F(StampDrawingTest, ResourcesTintRedFirst) {
    EXPECT_EQ(TintIndex, 0);
    for (const QImage& stamp : TintedDotBmps) {
        ASSERT_FALSE(stamp.isNull());
        const QRgb centre = stamp.pixel(stamp.width() / 2, stamp.height() / 2);
        EXPECT_EQ(qAlpha(centre), 255);
        EXPECT_EQ(centre & 0x00FFFFFF, 0x00FF0000u);
    }
}

TEST_F(StampDrawingTest, TintingIsABitwiseAndWithTheColourAndIsCached) {
    SetPenColor(1);
    EXPECT_EQ(TintIndex, 1);
    for (int i = 0; i < kStampCount; ++i) {
        const QImage source = DotBmps[static_cast<size_t>(i)].convertToFormat(QImage::Format_ARGB32);
        const QImage& tinted = TintedDotBmps[static_cast<size_t>(i)];
        ASSERT_EQ(tinted.size(), source.size());
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x) {
                // Kept premultiplied: a transparent pixel keeps no colour.
                const QRgb expected = source.pixel(x, y) & 0xFF0000FFu;
                ASSERT_EQ(qUnpremultiply(tinted.pixel(x, y)), qAlpha(expected) == 0 ? 0u : expected)
                    << i << " " << x << "," << y;
            }
        }
    }
    const qint64 cache_key = TintedDotBmps[10].cacheKey();
    SetPenColor(1);
    EXPECT_EQ(TintedDotBmps[10].cacheKey(), cache_key);
    // Colour indexes out of range come from the settings unchecked; they fall back to red.
    SetPenColor(9);
    EXPECT_EQ(TintIndex, 0);
    SetPenColor(-3);
    EXPECT_EQ(TintIndex, 0);
}

TEST_F(StampDrawingTest, DrawsCentredStampsUnscaledAndClampsTheSize) {
    SetPenColor(0);
    struct Case {
        int size;
        int side;
    };
    // Sizes outside 1..20 are clamped; stamp n is n x n for odd n, n + 1 for even n, 3 up to n = 3.
    for (const Case c :
         {Case{-5, 3}, Case{0, 3}, Case{3, 3}, Case{6, 7}, Case{9, 9}, Case{20, 21}, Case{57, 21}}) {
        QImage ink = testing_support::NewInkLayer(64, 64);
        DrawStampLine(ink, Pt(30, 30), Pt(30, 30), c.size);
        const QRect bounds = testing_support::InkBounds(ink);
        SCOPED_TRACE(c.size);
        // The nib's band touches both ends of the diagonal, so the ink spans the whole stamp.
        EXPECT_EQ(bounds, QRect(30 - c.side / 2, 30 - c.side / 2, c.side, c.side));
        EXPECT_EQ(ink.pixel(30, 30), 0xFFFF0000u);
    }
}

TEST_F(StampDrawingTest, EachBuildStampsItsOwnLine) {
    // Orvel's build gives the first point of a line no stamp of its own.
    struct Case {
        common::HostBuild build;
        bool first_point_inked;
    };
    for (const Case c : {Case{common::HostBuild::Kelvane, true}, Case{common::HostBuild::Orvel, false}}) {
        common::SetHostBuild(c.build);
        QImage ink = testing_support::NewInkLayer(64, 64);
        DrawStampLine(ink, Pt(10, 10), Pt(30, 10), 1);
        EXPECT_EQ(qAlpha(ink.pixel(9, 9)) > 0, c.first_point_inked);
        EXPECT_EQ(ink.pixel(31, 11), 0xFFFF0000u);
    }
}

TEST_F(StampDrawingTest, TheNibIsADiagonalBand) {
    const QImage& stamp = DotBmps[19];
    ASSERT_EQ(stamp.size(), QSize(21, 21));
    for (int i = 0; i < 21; ++i) {
        EXPECT_EQ(qAlpha(stamp.pixel(i, i)), 255) << i;
        EXPECT_EQ(stamp.pixel(i, i) & 0x00FFFFFF, 0x00FFFFFFu);
    }
    EXPECT_EQ(qAlpha(stamp.pixel(20, 0)), 0);
    EXPECT_EQ(qAlpha(stamp.pixel(0, 20)), 0);
}

}  // namespace
}  // namespace board
