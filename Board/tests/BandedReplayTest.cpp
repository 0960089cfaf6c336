// A page replayed in bands on several threads comes out byte for byte as on one thread.
#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

#include "Board/BoardResources.h"
#include "Board/Page.h"
#include "Board/PenStamps.h"
#include "Board/RenderOperation.h"
#include "BoardTestSupport.h"

namespace board {
namespace {

using testing_support::MakeOperation;
using testing_support::NewInkLayer;
using testing_support::Pt;
using testing_support::Square;
using testing_support::StraightStroke;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A small picture of varied pixels: a lasso fills with it tiled from the layer's origin, so an offset in a
// band shows at once.
QImage TiledPicture() {
    QImage picture(37, 23, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixel(x, y, qRgb((x * 7) & 255, (y * 11) & 255, ((x + y) * 5) & 255));
        }
    }
    return picture;
}

std::unique_ptr<TOperation> Lasso(QPoint centre, int rx, int ry) {
    auto lasso = MakeOperation(kLassoErase, 0, 0, {});
    for (int i = 0; i < 24; ++i) {
        const double angle = i * 2 * M_PI / 24;
        lasso->AppendPoint(Pt(centre.x() + static_cast<int>(rx * std::cos(angle)),
                              centre.y() + static_cast<int>(ry * std::sin(angle))));
    }
    return lasso;
}

std::unique_ptr<TOperation> RectErase(QPoint from, int steps) {
    auto erase = MakeOperation(kRectErase, 0, 0, {});
    for (int i = 0; i < steps; ++i) {
        const int x = from.x() + i * 9;
        const int y = from.y() + i * 13;
        erase->AppendPoint(Square(x, y, x + 31, y + 27));
    }
    return erase;
}

// A wandering soft-pen stroke in two runs, so the running width carries across a run and across bands.
std::unique_ptr<TOperation> WanderingSoftPen(int number) {
    auto stroke = MakeOperation(kSoftPen, 3 + 3 * (number % 3), number % kPenColorCount, {});
    double x = 40 + (number * 97) % (kWidth - 80);
    double y = 20 + (number * 53) % (kHeight - 40);
    double heading = number * 1.3;
    for (int i = 0; i < 60; ++i) {
        if (i == 30) {
            stroke->StartSegmentAtLastPoint();
        }
        stroke->AppendPoint(Pt(static_cast<int>(x), static_cast<int>(y), 1000 + static_cast<uint32_t>(i * (5 + i % 7))));
        heading += 0.15 * std::sin(i * 0.4 + number);
        x = std::clamp(x + 5 * std::cos(heading), 0.0, kWidth - 1.0);
        y = std::clamp(y + 7 * std::sin(heading), 0.0, kHeight - 1.0);
    }
    return stroke;
}

// Every kind of operation, with strokes running down across every band edge, erases and lassos crossing
// them, and ink laid over the erased places again.
std::unique_ptr<TPage> EveryKindPage() {
    auto page = std::make_unique<TPage>("", 0, kGridTian, kBackgroundGreen);
    for (int i = 0; i < 40; ++i) {
        page->AppendOperation(WanderingSoftPen(i));
        if (i % 4 == 0) {
            page->AppendOperation(StraightStroke(kHardPen, 3 + 3 * (i % 3), i % kPenColorCount,
                                                 QPoint(10 + i * 15, 0), QPoint(kWidth - 1 - i * 9, kHeight - 1),
                                                 7, 8));
        }
        if (i % 10 == 3) {
            page->AppendOperation(RectErase(QPoint(30 + i * 12, 10 + i * 3), 25));
        }
        if (i % 10 == 7) {
            page->AppendOperation(Lasso(QPoint(120 + i * 10, 90 + i * 6), 90, 110));
        }
    }
    // Vertical strokes of each pen over the whole height.
    page->AppendOperation(StraightStroke(kSoftPen, 9, 2, QPoint(300, 0), QPoint(305, kHeight - 1), 3, 6));
    page->AppendOperation(StraightStroke(kHardPen, 9, 4, QPoint(500, kHeight - 1), QPoint(498, 0), 11, 9));
    return page;
}

bool SameBytes(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.format() != b.format() || a.bytesPerLine() != b.bytesPerLine()) {
        return false;
    }
    return std::memcmp(a.constBits(), b.constBits(), static_cast<size_t>(a.sizeInBytes())) == 0;
}

// Bands and the threads that take them; fewer threads than bands makes a thread replay several.
struct BandSplit {
    int bands;
    int threads;
};

class BandedReplayTest : public testing_support::RenderTest, public testing::WithParamInterface<BandSplit> {};

TEST_P(BandedReplayTest, EveryOperationKindComesOutByteForByteAsOnOneThread) {
    const std::unique_ptr<TPage> page = EveryKindPage();
    const QImage picture = TiledPicture();
    QImage sequential = NewInkLayer(kWidth, kHeight);
    ReplayPageInBands(*page, picture, sequential, 1);
    const int last_colour = TintIndex;

    QImage banded = NewInkLayer(kWidth, kHeight);
    banded.fill(Qt::red);  // whatever the layer held before goes
    ReplayPageInBands(*page, picture, banded, GetParam().bands, GetParam().threads);
    EXPECT_TRUE(SameBytes(sequential, banded)) << GetParam().bands << " bands on " << GetParam().threads;
    EXPECT_EQ(TintIndex, last_colour) << "the shared stamps carry the last soft pen's colour as before";
}

INSTANTIATE_TEST_SUITE_P(Bands, BandedReplayTest,
                         testing::Values(BandSplit{1, 1}, BandSplit{2, 2}, BandSplit{7, 7}, BandSplit{16, 16},
                                         BandSplit{16, 3}, BandSplit{29, 8}));

TEST_F(BandedReplayTest, TheFixtureReallyInksAndErasesAcrossTheBandEdges) {
    const std::unique_ptr<TPage> page = EveryKindPage();
    QImage ink = NewInkLayer(kWidth, kHeight);
    const QImage tile = TiledPicture();
    ReplayPageInBands(*page, tile, ink, 16);
    const auto picture_pixel = [&](int x, int y) { return tile.pixel(x % tile.width(), y % tile.height()); };
    int inked_edges = 0;
    int picture_edges = 0;
    for (int band = 1; band < 16; ++band) {
        const int y = kHeight * band / 16;
        bool inked = false;
        bool picture = false;
        for (int x = 0; x < kWidth; ++x) {
            const QRgb above = ink.pixel(x, y - 1);
            const QRgb below = ink.pixel(x, y);
            inked = inked || (qAlpha(above) > 0 && qAlpha(below) > 0);
            picture = picture || (below == picture_pixel(x, y) && above == picture_pixel(x, y - 1));
        }
        inked_edges += inked ? 1 : 0;
        picture_edges += picture ? 1 : 0;
    }
    EXPECT_EQ(inked_edges, 15);
    EXPECT_GE(picture_edges, 3) << "lassos fill across band edges";
}

TEST_F(BandedReplayTest, SmallPagesAndLayersStayOnTheCallingThread) {
    const std::unique_ptr<TPage> busy = EveryKindPage();
    TPage few("", 0, kGridTian, kBackgroundGreen);
    few.AppendOperation(WanderingSoftPen(1));
    const QImage full = NewInkLayer(1920, 1080);
    const QImage strip = NewInkLayer(1920, 40);
    EXPECT_EQ(ReplayBands(few, full), 1);
    EXPECT_EQ(ReplayBands(*busy, strip), 1);
    const int bands = ReplayBands(*busy, full);
    EXPECT_GE(bands, 1);
    EXPECT_LE(bands, 8);
    EXPECT_LE(bands, static_cast<int>(std::max(1U, std::thread::hardware_concurrency())));
}

}  // namespace
}  // namespace board
