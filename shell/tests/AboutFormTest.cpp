// Orvel's about box: its version lines, its own timer and its pointer in AboutForm.
#include "shell/AboutForm.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include "shell/Global.h"
#include "shell/tests/OrvelTestSupport.h"

namespace {

class ShellAbout : public shell::test_support::OrvelHostTest {
  protected:
    static void DeleteClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(ShellAbout, OneLineWithoutCompanionsAndFourWithThem) {
    {
        shell::TAboutForm box;
        const QStringList lines = box.SubVerMemo->toPlainText().split('\n');
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].startsWith("TessalyShell: "));
    }
    for (const char* program : {"QorRoom.exe", "Skylo.exe", "Vistrel.exe"}) {
        Provide(program, "#!/bin/sh\n");  // no version note
    }
    shell::TAboutForm box;
    const QStringList lines = box.SubVerMemo->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[1], QStringLiteral("Tessaly: "));
    EXPECT_EQ(lines[2], QStringLiteral("流媒体: "));
    EXPECT_EQ(lines[3], QStringLiteral("Polvane: "));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("关于"));
    EXPECT_EQ(box.size(), QSize(496, 376));
    EXPECT_EQ(box.pos(), QPoint((1280 - 496) / 2, (720 - 376) / 2));
}

TEST_F(ShellAbout, EachBoxClosesAfterItsOwnTimerAndAnyClearsThePointer) {
    QPointer<shell::TAboutForm> first = new shell::TAboutForm();
    QPointer<shell::TAboutForm> second = new shell::TAboutForm();
    first->Timer1.DriveByHand();
    second->Timer1.DriveByHand();
    EXPECT_EQ(first->Timer1.Interval(), 10000);
    first->show();
    second->show();
    shell::AboutForm = second;
    first->Timer1.Elapse();
    DeleteClosed();
    EXPECT_TRUE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(shell::AboutForm, nullptr);  // cleared by the older box, as the shell always did
    second->Timer1.Elapse();
    DeleteClosed();
    EXPECT_TRUE(second.isNull());
}

TEST_F(ShellAbout, ClosePictureShowsOnlyUnderThePointer) {
    shell::TAboutForm box;
    EXPECT_FALSE(box.CloseImage->isVisibleTo(&box));
    box.BkgRectMouseMove(box.CloseImage->geometry().center());
    EXPECT_TRUE(box.CloseImage->isVisibleTo(&box));
    box.BkgRectMouseMove(QPoint(10, 200));
    EXPECT_FALSE(box.CloseImage->isVisibleTo(&box));
}

}  // namespace
