#include "Common/BitmapAnimation.h"

#include <QPainter>

namespace common {

BitmapAnimation::BitmapAnimation(QObject* parent, Apply apply, int duration_ms)
    : QVariantAnimation(parent), apply_(std::move(apply)) {
    setStartValue(0.0);
    setEndValue(1.0);
    setDuration(duration_ms);
}

void BitmapAnimation::SetBitmaps(QImage start_bitmap, QImage stop_bitmap) {
    start_bitmap_ = std::move(start_bitmap);
    stop_bitmap_ = std::move(stop_bitmap);
}

void BitmapAnimation::SetInverse(bool inverse) {
    setDirection(inverse ? QAbstractAnimation::Backward : QAbstractAnimation::Forward);
}

void BitmapAnimation::Start() {
    QVariantAnimation::stop();
    start();
}

void BitmapAnimation::Stop() {
    QVariantAnimation::stop();
    apply_(Inverse() ? start_bitmap_ : stop_bitmap_);
}

void BitmapAnimation::updateCurrentValue(const QVariant& value) {
    if (state() != QAbstractAnimation::Running) {
        // Qt also reports the value on construction and on direction changes; only a running animation
        // paints.
        return;
    }
    apply_(Blend(value.toDouble()));
}

QImage BitmapAnimation::Blend(double progress) const {
    if (progress <= 0.0) {
        return start_bitmap_;
    }
    if (progress >= 1.0 || start_bitmap_.isNull()) {
        return stop_bitmap_;
    }
    QImage blended(start_bitmap_.size(), QImage::Format_ARGB32_Premultiplied);
    blended.fill(Qt::transparent);
    QPainter painter(&blended);
    painter.setOpacity(1.0 - progress);
    painter.drawImage(0, 0, start_bitmap_);
    painter.setOpacity(progress);
    painter.drawImage(blended.rect(), stop_bitmap_);
    return blended;
}

}  // namespace common
