#include "subprocess/ScreenHash.h"

#include <QPainter>

namespace subprocess {

namespace {

constexpr int kColumns = 16;
constexpr int kRows = 9;

double Grey(QRgb pixel) {
    return qRed(pixel) * 0.3 + qGreen(pixel) * 0.59 + qBlue(pixel) * 0.11;
}

}  // namespace

QImage ScaleBitmap(const QImage& picture, int width, int height) {
    QImage scaled(width, height, QImage::Format_ARGB32);
    scaled.fill(0x00000000u);
    QPainter painter(&scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRect(0, 0, width, height), picture, picture.rect());
    return scaled;
}

void AverageHash(const QImage& picture, ScreenHash& hash) {
    const QImage small = ScaleBitmap(picture, kColumns, kRows);
    // The sum is kept in single precision, each grey value in double, as the reference arithmetic does.
    float sum = 0;
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y)
            sum = static_cast<float>(sum + Grey(small.pixel(x, y)));
    const float mean = static_cast<float>(sum / (kColumns * kRows));
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y)
            if (Grey(small.pixel(x, y)) > mean)
                hash.set(static_cast<std::size_t>(x * kRows + y));
}

int HashDistance(const ScreenHash& a, const ScreenHash& b) {
    return static_cast<int>((a ^ b).count());
}

}  // namespace subprocess
