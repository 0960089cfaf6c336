#pragma once
// The fake window system with a screen picture of the test's choosing and a primary display, for the
// tests over the fake window system.

#include <QImage>
#include <memory>

#include <gtest/gtest.h>

#include "platform/x11/FakeWindowSystem.h"
#include "room/DisplayList.h"
#include "subprocess/Screenshot.h"

namespace subprocess::test {

class PictureWindowSystem : public platform::x11::FakeWindowSystem {
  public:
    platform::x11::Image CaptureScreenArea(const platform::x11::Rect& area) override {
        FakeWindowSystem::CaptureScreenArea(area);
        const QImage part = screen.copy(area.left, area.top, area.width(), area.height())
                                .convertToFormat(QImage::Format_ARGB32);
        platform::x11::Image image{part.width(), part.height(), {}};
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x)
                image.pixels.push_back(part.pixel(x, y));
        return image;
    }
    QImage screen;
};

inline platform::x11::WindowInfo Window(const std::string& class_name, const std::string& title,
                                        platform::x11::Rect frame = {0, 0, 800, 600}) {
    platform::x11::WindowInfo info;
    info.class_name = class_name;
    info.title = title;
    info.geometry = frame;
    info.frame = frame;
    info.visible = true;
    return info;
}

class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto fake = std::make_unique<PictureWindowSystem>();
        fake_ = fake.get();
        platform::x11::SetWindowSystem(std::move(fake));
        SetPrimary({0, 0, 1600, 900}, 100);
        LastScreenHash.reset();
    }
    void TearDown() override {
        SetJpegEncoder({});
        room::Displays.clear();
        platform::x11::SetWindowSystem(nullptr);
    }
    void SetPrimary(room::TRect bounds, int scale) {
        primary_.IsPrimary = true;
        primary_.Bounds = bounds;
        primary_.Scale = scale;
        room::Displays = {&primary_};
    }

    PictureWindowSystem* fake_ = nullptr;
    room::TNvDisplay primary_;
};

}  // namespace subprocess::test
