// The message dialog: its design, the button sets with their captions, positions and results, the ways of
// closing it, the countdown and the result callback.
#include "Common/NvDialog.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "Common/Utils.h"
#include "Common/tests/FormTestSupport.h"

namespace common {
namespace {

class NvDialogTest : public ::testing::Test {
  protected:
    void SetUp() override { testing::UsePrimaryWorkAreaHeight(1040); }
    void TearDown() override { testing::FlushDeletes(); }

    // A dialog that stays allocated when it closes, so a test can look at it afterwards.
    static std::unique_ptr<TNvDialog> Make(int type, TMsgDlgButtons buttons, TMsgDlgBtn default_button,
                                           DialogResultCallback callback = {}) {
        auto dialog = std::make_unique<TNvDialog>(nullptr, QStringLiteral("消息"), type, buttons,
                                                  default_button, std::move(callback));
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        return dialog;
    }
};

QImage AsArgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32);
}

TEST_F(NvDialogTest, DesignChangesTheBaseForm) {
    auto dialog = Make(0, MsgDlgButtons({mbOK}), mbOK);
    EXPECT_EQ(dialog->size(), QSize(570, 240));
    EXPECT_EQ(dialog->ClientRect->size(), QSize(560, 230));
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(dialog->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(dialog->CloseImg->pos(), QPoint(517, 7));
    EXPECT_EQ(dialog->MaxImg->pos(), QPoint(481, 7));
    EXPECT_EQ(dialog->MinImg->pos(), QPoint(445, 7));
    EXPECT_TRUE(dialog->MaxImg->isHidden());
    EXPECT_TRUE(dialog->MinImg->isHidden());
    EXPECT_EQ(dialog->BottomRect->geometry(), QRect(0, 230 - 48, 560, 48));
    EXPECT_EQ(dialog->BottomRect->palette().color(QPalette::Window), QColor(0xE8, 0xED, 0xF3));
    EXPECT_EQ(dialog->MsgLabel->geometry(), QRect(122, 72, 423, 89));
    EXPECT_EQ(dialog->MsgLabel->text(), QString("消息"));
    EXPECT_TRUE(dialog->MsgLabel->wordWrap());
    EXPECT_EQ(dialog->MsgLabel->font().family(), QString("Microsoft YaHei"));
    EXPECT_EQ(dialog->MsgLabel->font().pixelSize(), 16);
    EXPECT_EQ(dialog->TypeImg->geometry(), QRect(44, 80, 72, 72));
    EXPECT_EQ(dialog->CloseTimer.Interval(), 1000);
    EXPECT_FALSE(dialog->CloseTimer.Enabled());
}

struct TypeCase {
    int type;
    const char* caption;
    const char* title;
    const char* icon;  // nullptr: the design's icon
};

void PrintTo(const TypeCase& c, std::ostream* os) {
    *os << "type " << c.type;
}

class NvDialogTypes : public NvDialogTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(NvDialogTypes, TypeGivesIconTitleAndCaption) {
    const TypeCase& c = GetParam();
    auto dialog = Make(c.type, MsgDlgButtons({mbOK}), mbOK);
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(c.caption));
    EXPECT_EQ(dialog->TitleLbl->text(), QString::fromUtf8(c.title));
    if (c.icon != nullptr) {
        QImage icon;
        LoadResourceBitmap(icon, c.icon);
        EXPECT_EQ(AsArgb(dialog->TypeImg->pixmap().toImage()), AsArgb(icon));
    }
}

INSTANTIATE_TEST_SUITE_P(Types, NvDialogTypes,
                         ::testing::Values(TypeCase{1, "Lumora-[错误]", "错误", "DLG_ERROR"},
                                           TypeCase{2, "Lumora-[确认]", "确认", "DLG_CONFIRM"},
                                           TypeCase{3, "Lumora-[信息]", "信息", "DLG_INFO"},
                                           TypeCase{0, "Pelago-[提示]", "标题", nullptr},
                                           TypeCase{4, "Pelago-[提示]", "标题", nullptr}));

TEST_F(NvDialogTest, TheThreeIconsAreDifferentPictures) {
    QImage error;
    QImage confirm;
    QImage info;
    LoadResourceBitmap(error, "DLG_ERROR");
    LoadResourceBitmap(confirm, "DLG_CONFIRM");
    LoadResourceBitmap(info, "DLG_INFO");
    EXPECT_EQ(error.size(), QSize(72, 72));
    EXPECT_NE(AsArgb(error), AsArgb(confirm));
    EXPECT_NE(AsArgb(confirm), AsArgb(info));
}

TEST_F(NvDialogTest, YesAndNoStandFromRightToLeftWithTheDefaultFocused) {
    auto dialog = Make(2, MsgDlgButtons({mbYes, mbNo}), mbYes);
    const auto& buttons = dialog->Buttons();
    ASSERT_EQ(buttons.size(), 2u);
    QPushButton* no = buttons[0];
    QPushButton* yes = buttons[1];
    EXPECT_EQ(no->text(), QString("否[&N]"));
    EXPECT_EQ(no->geometry(), QRect(456, 8, 86, 32));
    EXPECT_EQ(no->property("StyleLookup").toString(), QString("Button_orange"));
    EXPECT_EQ(yes->text(), QString("是[&Y]"));
    EXPECT_EQ(yes->geometry(), QRect(358, 8, 86, 32));
    EXPECT_FALSE(yes->property("StyleLookup").isValid());
    EXPECT_EQ(dialog->focusWidget(), yes);
    EXPECT_EQ(no->parentWidget(), dialog->BottomRect);
    EXPECT_EQ(no->palette().color(QPalette::ButtonText), QColor(Qt::black));
    // Tab order: the rightmost button first.
    EXPECT_EQ(no->nextInFocusChain(), yes);
}

TEST_F(NvDialogTest, ButtonsContinueLeftwardsBy98) {
    auto dialog = Make(3, 0x0FFF, mbOK);
    const auto& buttons = dialog->Buttons();
    ASSERT_EQ(buttons.size(), 12u);
    for (std::size_t k = 0; k < buttons.size(); ++k) {
        EXPECT_EQ(buttons[k]->x(), 456 - 98 * static_cast<int>(k)) << k;
        EXPECT_EQ(buttons[k]->text(), MsgDlgButtonCaption(static_cast<TMsgDlgBtn>(11 - k)));
    }
    // The sixth button starts left of the bottom rectangle.
    EXPECT_EQ(buttons[5]->x(), -34);
}

TEST_F(NvDialogTest, AnEmptyButtonSetGivesNoButtons) {
    auto dialog = Make(3, 0, mbOK);
    EXPECT_TRUE(dialog->Buttons().empty());
}

struct ButtonCase {
    TMsgDlgBtn button;
    const char* caption;
    int result;
};

void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << "button " << static_cast<int>(c.button);
}

class NvDialogButtons : public NvDialogTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(NvDialogButtons, PressingTheButtonReturnsItsModalResult) {
    const ButtonCase& c = GetParam();
    EXPECT_EQ(MsgDlgButtonCaption(c.button), QString::fromUtf8(c.caption));
    testing::WhenModal([](QWidget* modal) {
        QTest::mouseClick(static_cast<TNvDialog*>(modal)->Buttons().front(), Qt::LeftButton);
    });
    EXPECT_EQ(NvShowDialog(nullptr, "text", 3, MsgDlgButtons({c.button}), c.button), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    AllTwelve, NvDialogButtons,
    ::testing::Values(ButtonCase{mbYes, "是[&Y]", 6}, ButtonCase{mbNo, "否[&N]", 7},
                      ButtonCase{mbOK, "确定[&O]", 1}, ButtonCase{mbCancel, "取消[&C]", 2},
                      ButtonCase{mbAbort, "放弃", 3}, ButtonCase{mbRetry, "重试[&R]", 4},
                      ButtonCase{mbIgnore, "忽略[&I]", 5}, ButtonCase{mbAll, "全部[&A]", 12},
                      ButtonCase{mbNoToAll, "全否", 13}, ButtonCase{mbYesToAll, "全是", 14},
                      ButtonCase{mbHelp, "帮助", 9}, ButtonCase{mbClose, "关闭[&Q]", 8}));

TEST_F(NvDialogTest, NoAmongYesAndNoReturns7AndTheDialogIsFreed) {
    QPointer<QWidget> shown;
    testing::WhenModal([&shown](QWidget* modal) {
        shown = modal;
        QTest::mouseClick(static_cast<TNvDialog*>(modal)->Buttons()[0], Qt::LeftButton);
    });
    EXPECT_EQ(NvShowDialog(nullptr, "确定要退出双屏系统？", 2, MsgDlgButtons({mbYes, mbNo}), mbYes), mrNo);
    EXPECT_TRUE(shown.isNull());
}

TEST_F(NvDialogTest, EnterPressesTheDefaultButton) {
    testing::WhenModal([](QWidget* modal) { QTest::keyClick(modal->focusWidget(), Qt::Key_Return); });
    EXPECT_EQ(NvShowDialog(nullptr, "text", 2, MsgDlgButtons({mbYes, mbNo}), mbYes), mrYes);
}

struct CloseCase {
    const char* name;
    std::function<void(TNvDialog*)> close;
};

void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

class NvDialogClosing : public NvDialogTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(NvDialogClosing, ClosingOtherwiseReturnsCancel) {
    testing::WhenModal([close = GetParam().close](QWidget* modal) { close(static_cast<TNvDialog*>(modal)); });
    EXPECT_EQ(NvShowDialog(nullptr, "text", 2, MsgDlgButtons({mbYes, mbNo}), mbYes), mrCancel);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, NvDialogClosing,
    ::testing::Values(CloseCase{"Escape", [](TNvDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }},
                      CloseCase{
                          "CloseImage",
                          [](TNvDialog* dialog) { QTest::mouseClick(dialog->CloseImg, Qt::LeftButton); }},
                      CloseCase{"WindowSystem", [](TNvDialog* dialog) { dialog->close(); }}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

TEST_F(NvDialogTest, ADialogWithoutButtonsClosesByEscape) {
    testing::WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_EQ(NvShowDialog(nullptr, "text", 1, 0, mbOK), mrCancel);
}

TEST_F(NvDialogTest, ShownOverItsOwnerAndCentredOnIt) {
    QWidget owner;
    owner.setGeometry(200, 100, 1000, 800);
    TNvDialog dialog(&owner, "text", 3, MsgDlgButtons({mbOK}), mbOK);
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(dialog.parentWidget(), &owner);
    EXPECT_LE((dialog.geometry().center() - owner.frameGeometry().center()).manhattanLength(), 2);
}

TEST_F(NvDialogTest, CountdownShowsOnTheRightmostButtonThenCloses) {
    QPointer<TNvDialog> dialog = new TNvDialog(nullptr, "text", 3, MsgDlgButtons({mbOK}), mbOK);
    dialog->CloseTimer.DriveByHand();
    dialog->show();
    dialog->SetAutoClose(3);
    EXPECT_TRUE(dialog->CloseTimer.Enabled());
    QPushButton* ok = dialog->Buttons().front();
    EXPECT_EQ(ok->text(), QString("确定[&O](3)"));
    dialog->CloseTimer.Elapse();
    EXPECT_EQ(ok->text(), QString("确定[&O](2)"));
    dialog->CloseTimer.Elapse();
    EXPECT_EQ(ok->text(), QString("确定[&O](1)"));
    dialog->CloseTimer.Elapse();
    EXPECT_FALSE(dialog->isVisible());
    testing::FlushDeletes();
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(NvDialogTest, CountdownUsesTheRightmostOfSeveralButtons) {
    auto dialog = Make(2, MsgDlgButtons({mbYes, mbNo}), mbYes);
    dialog->CloseTimer.DriveByHand();
    dialog->SetAutoClose(2);
    EXPECT_EQ(dialog->Buttons()[0]->text(), QString("否[&N](2)"));
    EXPECT_EQ(dialog->Buttons()[1]->text(), QString("是[&Y]"));
}

TEST_F(NvDialogTest, CountdownEndsTheModalDialogWithCancel) {
    testing::WhenModal([](QWidget* modal) {
        auto* dialog = static_cast<TNvDialog*>(modal);
        dialog->CloseTimer.DriveByHand();
        dialog->SetAutoClose(2);
        dialog->CloseTimer.Elapse();
        dialog->CloseTimer.Elapse();
    });
    EXPECT_EQ(NvShowDialog(nullptr, "text", 3, MsgDlgButtons({mbOK}), mbOK), mrCancel);
}

TEST_F(NvDialogTest, RealTimerDrivesTheCountdown) {
    QPointer<TNvDialog> dialog = new TNvDialog(nullptr, "text", 3, MsgDlgButtons({mbOK}), mbOK);
    dialog->CloseTimer.SetInterval(5);
    dialog->show();
    dialog->SetAutoClose(2);
    EXPECT_TRUE(QTest::qWaitFor([&dialog] { return dialog.isNull(); }, 5000));
}

TEST_F(NvDialogTest, CountdownOfZeroOrLessLeavesTimerOffAndCaptionAlone) {
    for (int seconds : {0, -1}) {
        auto dialog = Make(3, MsgDlgButtons({mbOK}), mbOK);
        dialog->CloseTimer.DriveByHand();
        dialog->SetAutoClose(seconds);
        EXPECT_FALSE(dialog->CloseTimer.Enabled());
        EXPECT_EQ(dialog->Buttons().front()->text(), QString("确定[&O]"));
    }
}

TEST_F(NvDialogTest, CountdownCanBeStoppedAndRestarted) {
    auto dialog = Make(3, MsgDlgButtons({mbOK}), mbOK);
    dialog->CloseTimer.DriveByHand();
    dialog->show();
    dialog->SetAutoClose(3);
    dialog->CloseTimer.Elapse();
    dialog->SetAutoClose(0);
    EXPECT_FALSE(dialog->CloseTimer.Enabled());
    EXPECT_EQ(dialog->Buttons().front()->text(), QString("确定[&O]"));
    dialog->SetAutoClose(5);
    dialog->SetAutoClose(2);
    EXPECT_EQ(dialog->Buttons().front()->text(), QString("确定[&O](2)"));
    dialog->CloseTimer.Elapse();
    EXPECT_TRUE(dialog->isVisible());
    dialog->CloseTimer.Elapse();
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(NvDialogTest, CountdownWithoutButtonsStillClosesTheDialog) {
    auto dialog = Make(3, 0, mbOK);
    dialog->CloseTimer.DriveByHand();
    dialog->show();
    dialog->SetAutoClose(2);
    dialog->CloseTimer.Elapse();
    EXPECT_TRUE(dialog->isVisible());
    dialog->CloseTimer.Elapse();
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(NvDialogTest, CallbackGetsTheResultAfterTheDialogHasGone) {
    int reported = -1;
    bool dialog_gone_at_callback = false;
    QPointer<TNvDialog> dialog;
    dialog = new TNvDialog(nullptr, "text", 2, MsgDlgButtons({mbYes, mbNo}), mbYes, [&](int result) {
        reported = result;
        dialog_gone_at_callback = dialog.isNull();
    });
    dialog->show();
    QTest::mouseClick(dialog->Buttons()[0], Qt::LeftButton);
    EXPECT_EQ(reported, -1);
    EXPECT_TRUE(QTest::qWaitFor([&reported] { return reported != -1; }, 5000));
    EXPECT_EQ(reported, mrNo);
    EXPECT_TRUE(dialog_gone_at_callback);
}

TEST_F(NvDialogTest, CallbackDialogShownModallyEndsWithTheButtonsResult) {
    int reported = -1;
    auto* dialog = new TNvDialog(nullptr, "text", 3, MsgDlgButtons({mbOK, mbCancel}), mbCancel,
                                 [&reported](int result) { reported = result; });
    testing::WhenModal([](QWidget* modal) {
        QTest::mouseClick(static_cast<TNvDialog*>(modal)->Buttons()[1], Qt::LeftButton);
    });
    EXPECT_EQ(dialog->exec(), mrOk);
    EXPECT_TRUE(QTest::qWaitFor([&reported] { return reported != -1; }, 5000));
    EXPECT_EQ(reported, mrOk);
}

TEST_F(NvDialogTest, BtnClickWithoutSenderReportsZero) {
    int reported = -1;
    QPointer<TNvDialog> dialog = new TNvDialog(nullptr, "text", 3, MsgDlgButtons({mbOK}), mbOK,
                                               [&reported](int result) { reported = result; });
    dialog->show();
    dialog->BtnClick(nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&reported] { return reported != -1; }, 5000));
    EXPECT_EQ(reported, mrNone);
}

}  // namespace
}  // namespace common
