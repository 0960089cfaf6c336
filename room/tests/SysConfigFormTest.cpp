// The first-run dialog offscreen, its message dialogs answered by the test.
#include "room/SysConfigForm.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

#include "room/Dialogs.h"
#include "room/SysConfig.h"

namespace room {
namespace {

class FirstRunDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        SysConfig.reset();
        SetDialogFunction([this](const QString& text, int type, TMsgDlgButtons buttons, TMsgDlgBtn default_button) {
            EXPECT_EQ(type, 1);
            EXPECT_EQ(buttons, common::MsgDlgButtons({common::mbOK}));
            EXPECT_EQ(default_button, common::mbOK);
            shown_.push_back(text);
            return 1;
        });
        form_ = std::make_unique<TSysConfigForm>(nullptr);
    }
    void TearDown() override {
        form_.reset();
        SetDialogFunction({});
        SysConfig.reset();
    }
    void SetCell(int row, int column, const QString& text) {
        form_->VideoGrid->setItem(row, column, new QTableWidgetItem(text));
    }
    // OK pressed by the user; the dialog's result once it has closed, -1 while it is open.
    int PressOk() {
        int result = -1;
        QObject::connect(form_.get(), &QDialog::finished, [&result](int code) { result = code; });
        form_->OkBtn->click();
        return result;
    }

    std::vector<QString> shown_;
    std::unique_ptr<TSysConfigForm> form_;
};

TEST_F(FirstRunDialog, StartsWithTheDesignedTextsAndStates) {
    EXPECT_EQ(form_->windowTitle(), QStringLiteral("系统配置"));
    EXPECT_EQ(form_->size(), QSize(713, 575));
    EXPECT_EQ(form_->SchoolIdEdit->text(), "0");
    EXPECT_EQ(form_->RoomIdEdit->text(), "0");
    EXPECT_EQ(form_->RoomIpEdit->text(), "192.168.");
    EXPECT_TRUE(form_->HostEdit->text().isEmpty());
    EXPECT_TRUE(form_->HasTeamRbtn->isChecked());
    EXPECT_TRUE(form_->AllowHideCbox->isChecked());
    EXPECT_FALSE(form_->IsCloudPwdCbox->isChecked());
    EXPECT_TRUE(form_->RadioButton1->isChecked());
    EXPECT_TRUE(form_->RadioButton4->isChecked());
    EXPECT_EQ(form_->VideoGrid->columnCount(), 2);
    EXPECT_EQ(form_->VideoGrid->horizontalHeaderItem(0)->text(), QStringLiteral("名称"));
    EXPECT_EQ(form_->VideoGrid->horizontalHeaderItem(1)->text(), QStringLiteral("URL"));
    EXPECT_EQ(form_->OkBtn->geometry(), QRect(260, 526, 100, 32));
    // Tab order: the first controls and the last.
    const auto next_tab_stop = [](QWidget* widget) {
        do
            widget = widget->nextInFocusChain();
        while (!(widget->focusPolicy() & Qt::TabFocus));
        return widget;
    };
    EXPECT_EQ(next_tab_stop(form_->SchoolIdEdit), form_->HostEdit);
    EXPECT_EQ(next_tab_stop(form_->RoomIpEdit), form_->HasTeamRbtn);
    EXPECT_EQ(next_tab_stop(form_->AllowChangeRbtn), form_->OkBtn);
    EXPECT_EQ(next_tab_stop(form_->OkBtn), form_->CancelBtn);
    // The margin edits take the sign and digits only.
    int position = 0;
    QString typed = QStringLiteral("-12a");
    EXPECT_EQ(form_->MarginRightEdit->validator()->validate(typed, position), QValidator::Invalid);
    typed = QStringLiteral("-12");
    EXPECT_EQ(form_->MarginRightEdit->validator()->validate(typed, position), QValidator::Acceptable);
}

TEST_F(FirstRunDialog, OkWithoutServerOrRoomShowsTheMessageAndBuildsNothing) {
    for (const auto& [host, room] : {std::pair{"", "0"}, std::pair{"  ", "0"}, std::pair{"srv", "   "}}) {
        form_->HostEdit->setText(QString::fromUtf8(host));
        form_->RoomIdEdit->setText(QString::fromUtf8(room));
        EXPECT_EQ(PressOk(), -1);
        EXPECT_FALSE(SysConfig);
    }
    ASSERT_EQ(shown_.size(), 3u);
    EXPECT_TRUE(shown_[0].startsWith(QStringLiteral("服务器IP及教室编号是访问中心服务器的必填信息")));
}

TEST_F(FirstRunDialog, ServerAndDefaultsBuildTheSettings) {
    form_->HostEdit->setText(QStringLiteral(" srv "));
    EXPECT_EQ(PressOk(), 1);
    ASSERT_TRUE(SysConfig);
    const TSysConfig& config = *SysConfig;
    EXPECT_EQ(config.host, "srv");
    EXPECT_EQ(config.school, 0);
    EXPECT_EQ(config.roomId, 0);
    EXPECT_EQ(config.roomIp, "192.168.");
    EXPECT_TRUE(config.hasTeam);
    EXPECT_EQ(config.marginRight, 0);
    EXPECT_EQ(config.marginBottom, 0);
    EXPECT_FALSE(config.isCloudPwd);
    EXPECT_TRUE(config.allowHide);
    EXPECT_EQ(config.screenshotStat, 0);
    EXPECT_TRUE(config.videos.empty());
    EXPECT_TRUE(config.shadow);
    EXPECT_EQ(config.micvol, 0);
    EXPECT_EQ(config.capvol, 0);
    EXPECT_TRUE(config.title.isEmpty());
    EXPECT_TRUE(shown_.empty());
}

TEST_F(FirstRunDialog, ScreenshotChoicesAddUp) {
    const struct {
        bool allow_screen;
        bool allow_change;
        int stat;
    } cases[] = {{true, true, 3}, {true, false, 2}, {false, true, 1}, {false, false, 0}};
    for (const auto& c : cases) {
        form_ = std::make_unique<TSysConfigForm>(nullptr);
        form_->HostEdit->setText(QStringLiteral("srv"));
        (c.allow_screen ? form_->AllowScreenRbtn : form_->RadioButton1)->setChecked(true);
        (c.allow_change ? form_->AllowChangeRbtn : form_->RadioButton4)->setChecked(true);
        form_->NotAllowRbtn->setChecked(true);
        EXPECT_EQ(PressOk(), 1);
        EXPECT_EQ(SysConfig->screenshotStat, c.stat);
        EXPECT_FALSE(SysConfig->hasTeam);
    }
}

TEST_F(FirstRunDialog, OnlyRowsWithNameAndUrlAreKept) {
    form_->HostEdit->setText(QStringLiteral("srv"));
    SetCell(0, 0, QStringLiteral("only name"));
    SetCell(1, 1, QStringLiteral("rtsp://only-url"));
    SetCell(2, 0, QStringLiteral(" "));
    SetCell(2, 1, QStringLiteral("rtsp://space"));
    SetCell(4, 0, QStringLiteral("last"));
    SetCell(4, 1, QStringLiteral("rtsp://last"));
    EXPECT_EQ(PressOk(), 1);
    EXPECT_EQ(SysConfig->videos, (std::vector<TVideo>{{QStringLiteral(" "), QStringLiteral("rtsp://space")},
                                                      {QStringLiteral("last"), QStringLiteral("rtsp://last")}}));
}

TEST_F(FirstRunDialog, AConversionErrorIsShownWithTheSettingsPartlyFilledAndTheDialogOpen) {
    form_->HostEdit->setText(QStringLiteral("srv"));
    form_->SchoolIdEdit->setText(QStringLiteral("4294967296"));
    EXPECT_EQ(PressOk(), -1);
    EXPECT_EQ(shown_, std::vector<QString>{QStringLiteral("'4294967296' is not a valid integer value")});
    ASSERT_TRUE(SysConfig);
    EXPECT_EQ(SysConfig->host, "srv");
    EXPECT_EQ(SysConfig->school, 0);

    form_->SchoolIdEdit->setText(QStringLiteral("7"));
    form_->MarginBottomEdit->setText(QString());
    EXPECT_EQ(PressOk(), -1);
    EXPECT_EQ(shown_.back(), QStringLiteral("'' is not a valid integer value"));
    form_->MarginBottomEdit->setText(QStringLiteral("-3"));
    EXPECT_EQ(PressOk(), 1);
    EXPECT_EQ(SysConfig->school, 7);
    EXPECT_EQ(SysConfig->marginBottom, -3);
}

TEST_F(FirstRunDialog, CancelEscapeAndTheCloseBoxGiveTwo) {
    int result = -1;
    QObject::connect(form_.get(), &QDialog::finished, [&result](int code) { result = code; });
    form_->show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(form_.get(), &escape);
    EXPECT_TRUE(form_->isVisible());
    form_->CancelBtn->click();
    EXPECT_EQ(result, 2);

    form_->show();
    result = -1;
    form_->close();
    EXPECT_EQ(result, 2);
    EXPECT_FALSE(SysConfig);
}

}  // namespace
}  // namespace room
