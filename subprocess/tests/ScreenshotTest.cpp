// Change detection, reduction, text form and the windows hidden around a capture, over a fake screen.
#include "subprocess/Screenshot.h"

#include <QPainter>
#include <QStringList>
#include <chrono>

#include "ScreenFixture.h"

namespace subprocess {
namespace {

using platform::x11::FakeWindowSystem;
using test::Window;

// 16 x 9 cells of 100 pixels: the left half white, the right half black, and `extra` more white cells.
QImage Cells(int extra) {
    QImage picture(1600, 900, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 800, 900, Qt::white);
    for (int n = 0; n < extra; ++n)
        painter.fillRect(800 + 100 * n, 0, 100, 100, Qt::white);
    return picture;
}

using SubProcessScreenshot = test::ScreenTest;

TEST_F(SubProcessScreenshot, AUniformScreenHashesToNoBits) {
    QImage uniform(1600, 900, QImage::Format_RGB32);
    uniform.fill(0xFF808080u);
    ScreenHash hash;
    AverageHash(uniform, hash);
    EXPECT_TRUE(hash.none());
    fake_->screen = uniform;
    EXPECT_EQ(SilentScreenshot(), "");
}

TEST_F(SubProcessScreenshot, OnlyTwoChangedBitsGiveAPictureAndANewReference) {
    ScreenHash half;
    AverageHash(Cells(0), half);
    EXPECT_EQ(half.count(), 72u);
    int encodes = 0;
    SetJpegEncoder([&](const QImage& picture, int quality) {
        ++encodes;
        EXPECT_EQ(quality, kDefaultJpegQuality);
        EXPECT_EQ(picture.size(), QSize(1600, 900));
        return QByteArray("jpeg");
    });
    fake_->screen = Cells(0);
    EXPECT_EQ(SilentScreenshot(), QString::fromLatin1(QByteArray("jpeg").toBase64()));
    EXPECT_EQ(LastScreenHash, half);
    EXPECT_EQ(SilentScreenshot(), "");
    fake_->screen = Cells(1);
    EXPECT_EQ(SilentScreenshot(), "");
    EXPECT_EQ(encodes, 1);
    fake_->screen = Cells(2);
    EXPECT_NE(SilentScreenshot(), "");
    ScreenHash two;
    AverageHash(Cells(2), two);
    EXPECT_EQ(HashDistance(half, two), 2);
    EXPECT_EQ(LastScreenHash, two);
    EXPECT_EQ(encodes, 2);
    // The silent path hides nothing.
    EXPECT_TRUE(fake_->shows().empty());
}

TEST_F(SubProcessScreenshot, CapturesWiderThan1920AreReduced) {
    for (const auto& [size, reduced] : {std::pair{QSize(1920, 1080), QSize(1920, 1080)},
                                        {QSize(1921, 1080), QSize(1920, 1079)},
                                        {QSize(3840, 2160), QSize(1920, 1080)}}) {
        QImage capture(size, QImage::Format_RGB32);
        capture.fill(Qt::gray);
        EXPECT_EQ(ReduceToLargestWidth(capture).size(), reduced) << size.width();
    }
}

TEST_F(SubProcessScreenshot, Base64ComesInLinesOf76WithCrLf) {
    const QByteArray bytes(199, '\x5a');
    const QString text = Base64Lines(bytes);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lines[i].size(), 76);
    EXPECT_EQ(lines[3], QString::fromLatin1(bytes.toBase64()).mid(228));
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral("==")));
    EXPECT_EQ(QByteArray::fromBase64(QString(text).remove(QStringLiteral("\r\n")).toLatin1()), bytes);
    EXPECT_EQ(Base64Lines(QByteArray(57, 'a')).size(), 76);
}

TEST_F(SubProcessScreenshot, TheRoomFormsFrameElseThePrimaryDisplayIsCaptured) {
    fake_->screen = Cells(0);
    ASSERT_FALSE(CaptureScreen(true).isNull());
    const auto room = fake_->Add(Window("FMTRoomMainForm", "RoomMainForm", {100, 40, 900, 640}));
    EXPECT_EQ(CaptureScreen(true).size(), QSize(800, 600));
    fake_->Remove(room);
    room::Displays.clear();
    EXPECT_TRUE(CaptureScreen(true).isNull());
    EXPECT_EQ(fake_->screen_captures(), (std::vector<platform::x11::Rect>{{0, 0, 1600, 900}, {100, 40, 900, 640}}));
}

TEST_F(SubProcessScreenshot, AFullCaptureHidesThePageAndToolBarAndShowsThemInOrder) {
    fake_->screen = Cells(0);
    const auto page = fake_->Add(Window("FMTMainBrowserForm", "课堂"));
    const auto tool_bar = fake_->Add(Window("FMTBtnForm", "按钮窗口"));
    int quality = 0;
    SetJpegEncoder([&](const QImage&, int q) {
        quality = q;
        return QByteArray("x");
    });
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(FullScreenshot(), "eA==");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(quality, kFullScreenshotQuality);
    using Shown = FakeWindowSystem::ShownRecord;
    EXPECT_EQ(fake_->shows(), (std::vector<Shown>{{page, false}, {tool_bar, false}, {tool_bar, true}, {page, true}}));

    // A page window already hidden is left alone, and nothing waits for a repaint.
    fake_->SetShown(page, false);
    const std::size_t before = fake_->shows().size();
    start = std::chrono::steady_clock::now();
    EXPECT_NE(FullScreenshot(), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(450));
    const auto shows = fake_->shows();
    EXPECT_EQ(std::vector<Shown>(shows.begin() + static_cast<long>(before), shows.end()),
              (std::vector<Shown>{{tool_bar, false}, {tool_bar, true}}));

    // Without a capture area nothing is returned, and what was hidden is shown again.
    room::Displays.clear();
    EXPECT_EQ(FullScreenshot(), "");
    EXPECT_EQ(fake_->shows().back(), (Shown{tool_bar, true}));
}

}  // namespace
}  // namespace subprocess
