// The borderless base form: its design, the size caps, maximise and restore, the title-bar images'
// animations, dragging by the title bar, and that a closed form frees itself.
#include "Common/BaseForm.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "Common/Exception.h"
#include "Common/tests/FormTestSupport.h"

namespace common {
namespace {

class BaseFormTest : public ::testing::Test {
  protected:
    void SetUp() override { testing::UsePrimaryWorkAreaHeight(1040); }
    void TearDown() override { testing::FlushDeletes(); }
};

TEST_F(BaseFormTest, DesignGivesTheBorderlessFormWithItsTitleBar) {
    TBaseForm form(nullptr);
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(form.size(), QSize(516, 262));
    EXPECT_EQ(form.windowTitle(), QString("对话框"));
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_EQ(form.ClientRect->geometry(), QRect(5, 5, 506, 252));
    EXPECT_EQ(form.TitleRect->geometry(), QRect(0, 0, 506, 50));
    EXPECT_EQ(form.TitleRect->palette().color(QPalette::Window), QColor(0x06, 0x67, 0xD8));
    EXPECT_EQ(form.GlowEffect1->color(), QColor(0, 0, 0, 128));
    // The title picture is aligned to the bar's right edge.
    EXPECT_EQ(form.TitleImg->geometry(), QRect(506 - 800, 0, 800, 50));
    EXPECT_EQ(form.CloseImg->geometry(), QRect(463, 7, 36, 36));
    EXPECT_EQ(form.MaxImg->pos(), QPoint(427, 7));
    EXPECT_EQ(form.MinImg->pos(), QPoint(391, 7));
    EXPECT_EQ(form.RestoreImg->pos(), QPoint(427, 7));
    EXPECT_FALSE(form.CloseImg->isHidden());
    EXPECT_TRUE(form.MaxImg->isHidden());
    EXPECT_TRUE(form.MinImg->isHidden());
    EXPECT_TRUE(form.RestoreImg->isHidden());
    EXPECT_EQ(form.Layout1->geometry(), QRect(14, 14, 400, 23));
    EXPECT_EQ(form.TitleLbl->text(), QString("标题"));
    EXPECT_EQ(form.TitleLbl->size(), QSize(325, 23));
    EXPECT_FALSE(form.TitleLbl->wordWrap());
    EXPECT_EQ(form.TitleLbl->font().pixelSize(), 18);
}

struct BoundsCase {
    const char* name;
    bool min_img_visible;
    int work_area_height;
    QSize requested;
    QSize expected;
};

void PrintTo(const BoundsCase& c, std::ostream* os) {
    *os << c.name;
}

class BaseFormBounds : public ::testing::TestWithParam<BoundsCase> {
  protected:
    void TearDown() override { testing::FlushDeletes(); }
};

TEST_P(BaseFormBounds, SizeFollowsTheCaps) {
    const BoundsCase& c = GetParam();
    testing::UsePrimaryWorkAreaHeight(c.work_area_height);
    TBaseForm form(nullptr);
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.MinImg->setVisible(c.min_img_visible);
    form.SetBounds(10, 20, c.requested.width(), c.requested.height());
    EXPECT_EQ(form.geometry(), QRect(QPoint(10, 20), c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Caps, BaseFormBounds,
    ::testing::Values(BoundsCase{"MinImgHiddenKeepsSmallSize", false, 1040, {400, 300}, {400, 300}},
                      BoundsCase{"MinImgVisibleGrowsTo800x600", true, 1040, {400, 300}, {800, 600}},
                      BoundsCase{"MinImgVisibleKeepsLargerSize", true, 1040, {1200, 700}, {1200, 700}},
                      BoundsCase{"HeightCappedByWorkArea", false, 1040, {3000, 2000}, {3000, 1040}},
                      BoundsCase{"WorkAreaCapsEvenTheMinimum", true, 500, {400, 300}, {800, 500}}),
    [](const ::testing::TestParamInfo<BoundsCase>& info) { return std::string(info.param.name); });

TEST_F(BaseFormTest, DesignSizeIsCappedByASmallWorkArea) {
    testing::UsePrimaryWorkAreaHeight(200);
    TBaseForm form(nullptr);
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(form.size(), QSize(516, 200));
    EXPECT_EQ(form.ClientRect->size(), QSize(506, 190));
}

TEST_F(BaseFormTest, WithoutAPrimaryDisplayTheBoundsChangeFails) {
    {
        TBaseForm form(nullptr);
        form.setAttribute(Qt::WA_DeleteOnClose, false);
        testing::UseNoPrimaryDisplay();
        EXPECT_THROW(form.SetBounds(0, 0, 400, 300), Exception);
        EXPECT_EQ(form.size(), QSize(516, 262));
    }
    EXPECT_THROW(TBaseForm form(nullptr), Exception);
}

TEST_F(BaseFormTest, AProgramMayTakeTheWorkAreaFromItsOwnDisplayList) {
    SetPrimaryWorkAreaHeightSource([] { return 700; });
    TBaseForm form(nullptr);
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.SetBounds(0, 0, 900, 900);
    EXPECT_EQ(form.size(), QSize(900, 700));
    SetPrimaryWorkAreaHeightSource({});
    form.SetBounds(0, 0, 900, 1200);
    EXPECT_EQ(form.size(), QSize(900, 1040));
}

TEST_F(BaseFormTest, MaximiseThenRestoreSwitchesMarginsAndImages) {
    TBaseForm form(nullptr);
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.MaxImg->show();
    form.show();
    EXPECT_EQ(form.ClientMargin(), 5);

    form.MaxImgClick();
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(form.ClientMargin(), 0);
    EXPECT_EQ(form.ClientRect->geometry(), form.rect());
    EXPECT_FALSE(form.RestoreImg->isHidden());
    EXPECT_TRUE(form.MaxImg->isHidden());
    EXPECT_EQ(form.RestoreImg->geometry(), form.MaxImg->geometry());

    form.RestoreImgClick();
    EXPECT_FALSE(form.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(form.ClientMargin(), 5);
    EXPECT_EQ(form.ClientRect->geometry(), form.rect().adjusted(5, 5, -5, -5));
    EXPECT_TRUE(form.RestoreImg->isHidden());
    EXPECT_FALSE(form.MaxImg->isHidden());
}

TEST_F(BaseFormTest, TitleImagesStayAnchoredToTheRightEdge) {
    TBaseForm form(nullptr);
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.SetBounds(0, 0, 716, 262);
    EXPECT_EQ(form.CloseImg->pos(), QPoint(663, 7));
    EXPECT_EQ(form.MaxImg->pos(), QPoint(627, 7));
    EXPECT_EQ(form.MinImg->pos(), QPoint(591, 7));
}

TEST_F(BaseFormTest, MinimiseImageMinimises) {
    TBaseForm form(nullptr);
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.show();
    form.MinImgClick();
    EXPECT_TRUE(form.windowState() & Qt::WindowMinimized);
}

TEST_F(BaseFormTest, ClosingByTheCloseImageFreesTheFormAndGivesCancel) {
    QPointer<TBaseForm> form = new TBaseForm(nullptr);
    form->show();
    QTest::mouseClick(form->CloseImg, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    testing::FlushDeletes();
    EXPECT_TRUE(form.isNull());

    auto* modal = new TBaseForm(nullptr);
    testing::WhenModal(
        [](QWidget* shown) { QTest::mouseClick(static_cast<TBaseForm*>(shown)->CloseImg, Qt::LeftButton); });
    EXPECT_EQ(modal->exec(), mrCancel);
}

TEST_F(BaseFormTest, EscapeDoesNotCloseThePlainForm) {
    TBaseForm form(nullptr);
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.show();
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(BaseFormTest, PressAndReleaseRunThePictureAnimations) {
    TBaseForm form(nullptr);
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    TitleBarImage* image = form.CloseImg;
    EXPECT_EQ(image->HoverAnimation()->objectName(), QString("BitmapAnimation1"));
    EXPECT_EQ(image->PressAnimation()->objectName(), QString("BitmapAnimation2"));
    EXPECT_EQ(form.MaxImg->HoverAnimation()->objectName(), QString("BitmapAnimation5"));
    EXPECT_EQ(form.MinImg->PressAnimation()->objectName(), QString("BitmapAnimation4"));
    EXPECT_EQ(form.RestoreImg->PressAnimation()->objectName(), QString("BitmapAnimation8"));
    EXPECT_EQ(image->HoverAnimation()->duration(), 200);

    image->HoverAnimation()->Start();
    form.CloseImgMouseDown(image);
    // The hover animation stops on its hover picture and the press animation runs towards the pressed one.
    EXPECT_FALSE(image->HoverAnimation()->Running());
    EXPECT_TRUE(image->PressAnimation()->Running());
    EXPECT_FALSE(image->PressAnimation()->Inverse());
    image->PressAnimation()->Stop();
    EXPECT_EQ(image->Bitmap(), image->PressAnimation()->StopBitmap());

    form.CloseImgMouseUp(image);
    EXPECT_TRUE(image->HoverAnimation()->Running());
    image->HoverAnimation()->Stop();
    EXPECT_EQ(image->Bitmap(), image->HoverAnimation()->StopBitmap());
}

TEST_F(BaseFormTest, PressFromAnotherSenderIsIgnored) {
    TBaseForm form(nullptr);
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.CloseImgMouseDown(form.TitleLbl);
    form.CloseImgMouseDown(nullptr);
    form.CloseImgMouseUp(form.TitleRect);
    for (TitleBarImage* image : {form.CloseImg, form.MaxImg, form.MinImg, form.RestoreImg}) {
        EXPECT_FALSE(image->PressAnimation()->Running());
        EXPECT_FALSE(image->HoverAnimation()->Running());
    }
}

TEST_F(BaseFormTest, HoverFadesInAndOut) {
    TBaseForm form(nullptr);
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.show();
    TitleBarImage* image = form.CloseImg;
    const QImage normal = image->Bitmap();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(image, &enter);
    EXPECT_TRUE(image->HoverAnimation()->Running());
    EXPECT_FALSE(image->HoverAnimation()->Inverse());
    image->HoverAnimation()->Stop();
    EXPECT_EQ(image->Bitmap(), image->HoverAnimation()->StopBitmap());

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(image, &leave);
    EXPECT_TRUE(image->HoverAnimation()->Running());
    EXPECT_TRUE(image->HoverAnimation()->Inverse());
    EXPECT_TRUE(QTest::qWaitFor([image] { return !image->HoverAnimation()->Running(); }, 5000));
    EXPECT_EQ(image->Bitmap(), normal);
}

void SendMouse(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
    const QPoint global = target->mapToGlobal(local);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(local), QPointF(global), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

TEST_F(BaseFormTest, DraggingTheTitleBarMovesTheWindow) {
    TBaseForm form(nullptr);
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.move(100, 100);
    form.show();
    const QPoint start = form.pos();
    SendMouse(form.TitleRect, QEvent::MouseButtonPress, {100, 20}, Qt::LeftButton);
    // The window follows the pointer while the button is held; the pointer stays over the same title point.
    SendMouse(form.TitleRect, QEvent::MouseMove, {130, 40}, Qt::LeftButton);
    EXPECT_EQ(form.pos(), start + QPoint(30, 20));
    SendMouse(form.TitleRect, QEvent::MouseButtonRelease, {100, 20}, Qt::NoButton);
    SendMouse(form.TitleRect, QEvent::MouseMove, {200, 40}, Qt::NoButton);
    EXPECT_EQ(form.pos(), start + QPoint(30, 20));
}

}  // namespace
}  // namespace common
