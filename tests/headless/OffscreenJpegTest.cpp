// Board pages are saved as JPEG files and read back as backgrounds; offscreen Qt must paint and code JPEG.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(OffscreenQt, PaintedImageSurvivesJpegRoundTrip) {
    int argc = 1;
    char name[] = "headless_offscreen_tests";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    ASSERT_EQ(QGuiApplication::platformName(), "offscreen");

    QImage page(320, 200, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        painter.fillRect(QRect(0, 0, 160, 200), QColor(200, 30, 30));
    }

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("1.jpg");
    ASSERT_TRUE(page.save(path, "JPG", 90));

    QImage loaded(path);
    ASSERT_FALSE(loaded.isNull());
    EXPECT_EQ(loaded.size(), page.size());
    const QColor left = loaded.pixelColor(40, 100);
    const QColor right = loaded.pixelColor(280, 100);
    EXPECT_NEAR(left.red(), 200, 12);
    EXPECT_NEAR(left.green(), 30, 12);
    EXPECT_NEAR(right.red(), 255, 12);
    EXPECT_NEAR(right.green(), 255, 12);
}

}  // namespace
