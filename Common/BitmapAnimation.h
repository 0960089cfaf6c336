#pragma once
// Animates a picture from one bitmap to another (a cross-fade) in the given time, as the title-bar images of
// the dialogs do on hover and press. Stop() leaves the final picture of the current direction, as the form
// framework's animations do.

#include <QImage>
#include <QVariantAnimation>

#include <functional>

namespace common {

class BitmapAnimation : public QVariantAnimation {
  public:
    using Apply = std::function<void(const QImage&)>;

    BitmapAnimation(QObject* parent, Apply apply, int duration_ms = 200);

    void SetBitmaps(QImage start_bitmap, QImage stop_bitmap);
    const QImage& StartBitmap() const { return start_bitmap_; }
    const QImage& StopBitmap() const { return stop_bitmap_; }
    // Inverse runs from the stop picture back to the start picture.
    void SetInverse(bool inverse);
    bool Inverse() const { return direction() == QAbstractAnimation::Backward; }
    // Starts from the beginning of the current direction, also when already running.
    void Start();
    // Ends at once with the final picture of the current direction.
    void Stop();
    bool Running() const { return state() == QAbstractAnimation::Running; }

  protected:
    void updateCurrentValue(const QVariant& value) override;

  private:
    QImage Blend(double progress) const;

    Apply apply_;
    QImage start_bitmap_;
    QImage stop_bitmap_;
};

}  // namespace common
