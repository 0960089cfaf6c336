// The region selection form's mouse rules with synthetic events, and the region screenshot around it.
#include "subprocess/ScreenShotForm.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "ScreenFixture.h"

namespace subprocess {
namespace {

using platform::x11::FakeWindowSystem;
using test::Window;

void Mouse(QWidget& form, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), QPointF(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &event);
}

void Drag(QWidget& form, QPoint from, QPoint to) {
    Mouse(form, QEvent::MouseButtonPress, from);
    Mouse(form, QEvent::MouseMove, to);
    Mouse(form, QEvent::MouseButtonRelease, to);
}

class SubProcessScreenShotForm : public test::ScreenTest {
  protected:
    // A form whose frozen picture is given, so it grabs nothing.
    std::unique_ptr<TScreenShotForm> Form(QSize screen = {800, 600}) {
        auto form = std::make_unique<TScreenShotForm>();
        form->ScreenBitmap = QImage(screen, QImage::Format_RGB32);
        form->ScreenBitmap.fill(Qt::black);
        return form;
    }
};

TEST_F(SubProcessScreenShotForm, ADragSelectsAndOnlyAPressInsideConfirms) {
    auto form = Form();
    EXPECT_EQ(ScreenShotForm, form.get());
    EXPECT_FALSE(Selection.Exists());
    Drag(*form, {300, 200}, {100, 50});
    EXPECT_EQ(Selection, (TSelection{100, 50, 300, 200}));
    Mouse(*form, QEvent::MouseButtonPress, {300, 200});
    EXPECT_TRUE(form->ResultBitmap.isNull());
    Mouse(*form, QEvent::MouseButtonPress, {299, 199});
    EXPECT_EQ(form->ResultBitmap.size(), QSize(200, 150));
    form.reset();
    EXPECT_EQ(ScreenShotForm, nullptr);
}

TEST_F(SubProcessScreenShotForm, OtherButtonsChangeNothingAndAPressOutsideStartsANewDrag) {
    auto form = Form();
    Drag(*form, {10, 10}, {60, 60});
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        Mouse(*form, QEvent::MouseButtonPress, {30, 30}, button);
        EXPECT_TRUE(form->ResultBitmap.isNull());
        EXPECT_EQ(DragStart.x, 10);
    }
    Mouse(*form, QEvent::MouseButtonPress, {500, 400});
    EXPECT_EQ(Selection, (TSelection{10, 10, 60, 60}));
    Mouse(*form, QEvent::MouseMove, {600, 450});
    EXPECT_EQ(Selection, (TSelection{500, 400, 600, 450}));
    // A move without the button held is ignored.
    QMouseEvent hover(QEvent::MouseMove, QPointF(700, 500), QPointF(700, 500), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &hover);
    EXPECT_EQ(Selection, (TSelection{500, 400, 600, 450}));
    EXPECT_TRUE(form->ResultBitmap.isNull());
}

TEST_F(SubProcessScreenShotForm, AtScale150TheCropIsTheScaledSelection) {
    SetPrimary({0, 0, 1200, 900}, 150);
    auto form = Form({1200, 900});
    QPainter(&form->ScreenBitmap).fillRect(15, 15, 150, 150, Qt::red);
    Drag(*form, {10, 10}, {110, 110});
    Mouse(*form, QEvent::MouseButtonPress, {50, 50});
    ASSERT_EQ(form->ResultBitmap.size(), QSize(100, 100));
    for (const QPoint at : {QPoint(0, 0), QPoint(99, 99), QPoint(0, 99), QPoint(50, 50)})
        EXPECT_EQ(form->ResultBitmap.pixel(at), 0xFFFF0000u) << at.x() << "," << at.y();
}

TEST_F(SubProcessScreenShotForm, APressAndReleaseWithoutAMovePicksTheWindowUnderThePointer) {
    auto form = Form();
    fake_->Add(Window("Below", "b", {0, 0, 800, 600}));
    fake_->Add(Window("Picked", "p", {120, 80, 520, 380}));
    fake_->SetPointer({200, 100});
    Mouse(*form, QEvent::MouseButtonPress, {200, 100});
    Mouse(*form, QEvent::MouseButtonRelease, {200, 100});
    EXPECT_EQ(Selection, (TSelection{120, 80, 520, 380}));
    // Once dragged, a release never picks again.
    Drag(*form, {10, 10}, {20, 20});
    Mouse(*form, QEvent::MouseButtonPress, {200, 100});
    Mouse(*form, QEvent::MouseButtonRelease, {200, 100});
    EXPECT_EQ(Selection, (TSelection{10, 10, 20, 20}));
}

TEST_F(SubProcessScreenShotForm, TheRegionScreenshotHidesThePageAndShowsItAfterEvenWhenHidden) {
    QImage screen(1600, 900, QImage::Format_RGB32);
    screen.fill(Qt::blue);
    fake_->screen = screen;
    const auto page = fake_->Add(Window("FMTMainBrowserForm", "课堂"));
    const auto tool_bar = fake_->Add(Window("FMTBtnForm", "按钮窗口"));
    fake_->Add(Window("Target", "t", {100, 100, 300, 250}));
    fake_->SetPointer({150, 150});
    int quality = 0;
    QSize encoded;
    SetJpegEncoder([&](const QImage& picture, int q) {
        quality = q;
        encoded = picture.size();
        return QByteArray("j");
    });
    using Shown = FakeWindowSystem::ShownRecord;
    for (const bool page_shown : {true, false}) {
        fake_->SetShown(page, page_shown);
        const std::size_t before = fake_->shows().size();
        // Pick the window under the pointer, then confirm inside it.
        QTimer::singleShot(0, [] {
            Mouse(*ScreenShotForm, QEvent::MouseButtonPress, {150, 150});
            Mouse(*ScreenShotForm, QEvent::MouseButtonRelease, {150, 150});
            Mouse(*ScreenShotForm, QEvent::MouseButtonPress, {160, 160});
        });
        EXPECT_EQ(RegionScreenshot(), "ag==");
        EXPECT_EQ(quality, kDefaultJpegQuality);
        EXPECT_EQ(encoded, QSize(200, 150));
        const auto shows = fake_->shows();
        EXPECT_EQ(std::vector<Shown>(shows.begin() + static_cast<long>(before), shows.end()),
                  (std::vector<Shown>{{page, false}, {tool_bar, false}, {tool_bar, true}, {page, true}}));
    }
}

TEST_F(SubProcessScreenShotForm, AFormClosedWithoutASelectionGivesNothing) {
    const auto page = fake_->Add(Window("FMTMainBrowserForm", "课堂"));
    QTimer::singleShot(0, [] { ScreenShotForm->close(); });
    EXPECT_EQ(RegionScreenshot(), "");
    EXPECT_EQ(fake_->shows().back(), (FakeWindowSystem::ShownRecord{page, true}));
}

}  // namespace
}  // namespace subprocess
