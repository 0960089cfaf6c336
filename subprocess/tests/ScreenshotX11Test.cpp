// A full screenshot of a known pattern on the headless session decodes back to it.
#include <QImage>

#include <gtest/gtest.h>

#include "platform/x11/tests/TestWindow.h"
#include "subprocess/Screenshot.h"

namespace subprocess {
namespace {

using platform::x11::test_support::TestWindow;
using platform::x11::test_support::TestWindowOptions;

using SubProcessScreenshotX11 = platform::x11::test_support::HeadlessSessionTest;

bool Near(QRgb a, QRgb b) {
    const auto close = [](int x, int y) { return std::abs(x - y) <= 24; };
    return close(qRed(a), qRed(b)) && close(qGreen(a), qGreen(b)) && close(qBlue(a), qBlue(b));
}

TEST_F(SubProcessScreenshotX11, TheRoomFormsAreaComesBackAsItsPicture) {
    TestWindowOptions options;
    options.class_name = "FMTRoomMainForm";
    options.title = "RoomMainForm";
    options.width = 640;
    options.height = 360;
    options.colour = 0xD02020;
    options.right_colour = 0x20A040;
    TestWindow room(options);
    ASSERT_TRUE(room.Show());
    const platform::x11::WindowInfo info = platform::x11::Describe(room.id()).value();

    const QString text = FullScreenshot();
    ASSERT_FALSE(text.isEmpty());
    const QImage picture =
        QImage::fromData(QByteArray::fromBase64(QString(text).remove(QStringLiteral("\r\n")).toLatin1()), "JPEG");
    ASSERT_EQ(picture.size(), QSize(info.frame.width(), info.frame.height()));
    const int left = info.geometry.left - info.frame.left;
    const int top = info.geometry.top - info.frame.top;
    EXPECT_TRUE(Near(picture.pixel(left + 160, top + 180), 0xFFD02020u));
    EXPECT_TRUE(Near(picture.pixel(left + 480, top + 180), 0xFF20A040u));
}

}  // namespace
}  // namespace subprocess
