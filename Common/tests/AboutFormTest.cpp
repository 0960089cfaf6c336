// The about box: its design, the version line, its close three seconds after creation, the close mark that
// follows the pointer, and the maker's link.
#include "Common/AboutForm.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryFile>
#include <QTest>

#include <gtest/gtest.h>

#include "Common/tests/FormTestSupport.h"

namespace common {
namespace {

class AboutFormTest : public ::testing::Test {
  protected:
    void TearDown() override { testing::FlushDeletes(); }
};

TEST_F(AboutFormTest, DesignGivesTheSmallStayOnTopBox) {
    TAboutForm form(nullptr);
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.Timer1.DriveByHand();
    EXPECT_EQ(form.windowTitle(), QString("关于"));
    EXPECT_EQ(form.size(), QSize(496, 376));
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form.BkgRect->geometry(), QRect(8, 8, 480, 360));
    EXPECT_EQ(form.CloseImage->geometry(), QRect(436, 0, 44, 30));
    EXPECT_TRUE(form.CloseImage->isHidden());
    EXPECT_TRUE(form.Label1->isHidden());
    EXPECT_EQ(form.Label1->text(), QString(kDefaultMakerWebAddress));
    EXPECT_EQ(form.Label1->geometry(), QRect(100, 332, 280, 21));
    EXPECT_EQ(form.Label2->text(), QString("Duvela"));
    EXPECT_EQ(form.Label2->geometry(), QRect(100, 168, 280, 29));
    EXPECT_EQ(form.MainImage->geometry(), QRect(204, 80, 72, 72));
    EXPECT_EQ(form.VerLabel->geometry(), QRect(100, 288, 280, 17));
    EXPECT_EQ(form.Label4->text(), QString("关于Lumora"));
    EXPECT_EQ(form.Label4->pos(), QPoint(12, 12));
    EXPECT_EQ(form.Timer1.Interval(), 3000);
    EXPECT_TRUE(form.Timer1.Enabled());
}

TEST_F(AboutFormTest, VersionLineCarriesTheProgramsOwnVersion) {
    TAboutForm form(nullptr);
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.Timer1.DriveByHand();
    EXPECT_EQ(form.VerLabel->text(), QString("内部版本: ") + SUITE_FILE_VERSION);
}

TEST_F(AboutFormTest, VersionLineOfOtherFiles) {
    EXPECT_EQ(TAboutForm::VersionLine(VERSION_PROBE_FILE), QString("内部版本: 1.2.3.4"));
    QTemporaryFile plain;
    ASSERT_TRUE(plain.open());
    plain.write("no version here");
    plain.close();
    EXPECT_EQ(TAboutForm::VersionLine(plain.fileName()), QString("内部版本: "));
    EXPECT_EQ(TAboutForm::VersionLine("/no/such/file"), QString("内部版本: "));
}

TEST_F(AboutFormTest, TimerClosesAndFreesTheBoxShownOrNot) {
    for (bool shown : {true, false}) {
        QPointer<TAboutForm> form = new TAboutForm(nullptr);
        AboutForm = form;
        form->Timer1.DriveByHand();
        if (shown) {
            form->show();
        }
        form->Timer1.Elapse();
        testing::FlushDeletes();
        EXPECT_TRUE(form.isNull()) << shown;
        EXPECT_EQ(AboutForm, nullptr) << shown;
    }
}

TEST_F(AboutFormTest, ModalBoxEndsItsLoopWhenTheTimerFires) {
    QPointer<TAboutForm> form = new TAboutForm(nullptr);
    form->Timer1.DriveByHand();
    testing::WhenModal([](QWidget* modal) { static_cast<TAboutForm*>(modal)->Timer1.Elapse(); });
    form->exec();
    EXPECT_TRUE(form.isNull());
}

TEST_F(AboutFormTest, RealTimerClosesTheBox) {
    QPointer<TAboutForm> form = new TAboutForm(nullptr);
    form->Timer1.SetInterval(5);
    EXPECT_TRUE(QTest::qWaitFor([&form] { return form.isNull(); }, 5000));
}

TEST_F(AboutFormTest, CloseMarkFollowsThePointer) {
    TAboutForm form(nullptr);
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.Timer1.DriveByHand();
    form.show();
    form.BkgRectMouseMove(450, 10);
    EXPECT_FALSE(form.CloseImage->isHidden());
    form.BkgRectMouseMove(200, 200);
    EXPECT_TRUE(form.CloseImage->isHidden());

    // Through real pointer moves over the background.
    QMouseEvent over(QEvent::MouseMove, QPointF(470, 20), form.BkgRect->mapToGlobal(QPointF(470, 20)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form.BkgRect, &over);
    EXPECT_FALSE(form.CloseImage->isHidden());
    // Clicking the mark does nothing.
    QTest::mouseClick(form.BkgRect, Qt::LeftButton, {}, QPoint(470, 20));
    EXPECT_TRUE(form.isVisible());
    QMouseEvent away(QEvent::MouseMove, QPointF(20, 300), form.BkgRect->mapToGlobal(QPointF(20, 300)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form.BkgRect, &away);
    EXPECT_TRUE(form.CloseImage->isHidden());
}

TEST_F(AboutFormTest, LinkOpensOnlyAWebAddress) {
    struct Case {
        const char* address;
        bool opened;
    };
    for (const Case& c :
         {Case{"https://www.example.com/", true}, Case{"http://example.org/about", true},
          Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false}, Case{"", false}}) {
        TAboutForm form(nullptr, c.address);
        form.setAttribute(Qt::WA_DeleteOnClose, false);
        form.Timer1.DriveByHand();
        QUrl opened;
        form.SetUrlOpener([&opened](const QUrl& url) {
            opened = url;
            return true;
        });
        form.Label1->show();
        QTest::mouseClick(form.Label1, Qt::LeftButton);
        EXPECT_EQ(!opened.isEmpty(), c.opened) << c.address;
        if (c.opened) {
            EXPECT_EQ(opened, QUrl(c.address));
        }
    }
}

TEST_F(AboutFormTest, OwnerBoundsTheLifetimeButIsNoWindowParent) {
    auto owner = std::make_unique<QObject>();
    QPointer<TAboutForm> form = new TAboutForm(owner.get());
    form->Timer1.DriveByHand();
    EXPECT_EQ(form->parentWidget(), nullptr);
    owner.reset();
    testing::FlushDeletes();
    EXPECT_TRUE(form.isNull());
}

}  // namespace
}  // namespace common
