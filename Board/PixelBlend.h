#pragma once
// The pixel form of the board's layers and the source-over step the pens blend with. The pens write the
// pixels directly: a page replay places hundreds of thousands of stamps and line pieces, far more than a
// painter call per piece allows.

#include <QImage>
#include <QRgb>

#include <cstdint>

namespace board {

inline constexpr QImage::Format kLayerFormat = QImage::Format_ARGB32_Premultiplied;

// Layers of another pixel form are converted once so the pens can blend into them.
inline void EnsureLayerFormat(QImage& layer) {
    if (!layer.isNull() && layer.format() != kLayerFormat) {
        layer.convertTo(kLayerFormat);
    }
}

// channel x factor / 255, rounded; both 0..255.
inline uint32_t ScaleChannel(uint32_t channel, uint32_t factor) {
    const uint32_t product = channel * factor + 128;
    return (product + (product >> 8)) >> 8;
}

inline QRgb ScalePixel(QRgb pixel, uint32_t factor) {
    return qRgba(static_cast<int>(ScaleChannel(qRed(pixel), factor)),
                 static_cast<int>(ScaleChannel(qGreen(pixel), factor)),
                 static_cast<int>(ScaleChannel(qBlue(pixel), factor)),
                 static_cast<int>(ScaleChannel(qAlpha(pixel), factor)));
}

// Source over destination, both premultiplied.
inline void BlendOver(QRgb& destination, QRgb source) {
    const uint32_t source_alpha = qAlpha(source);
    if (source_alpha == 0) {
        return;
    }
    // Over an opaque source or a transparent destination the source comes out unchanged.
    if (source_alpha == 255 || destination == 0) {
        destination = source;
        return;
    }
    const QRgb kept = ScalePixel(destination, 255 - source_alpha);
    destination = qRgba(qRed(source) + qRed(kept), qGreen(source) + qGreen(kept), qBlue(source) + qBlue(kept),
                        static_cast<int>(source_alpha) + qAlpha(kept));
}

}  // namespace board
