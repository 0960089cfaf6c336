// The first-run settings dialog: its rows from the desktop's monitors, the coupling of the mode and
// group-access boxes, what OK writes to "KvSys.bin", Cancel writing nothing, and a failed write keeping the
// dialog open.
#include "Common/SysConfigForm.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "Common/ModalResult.h"
#include "Common/SysConfig.h"
#include "Common/Utils.h"
#include "Common/tests/FormTestSupport.h"
#include "platform/displays/FakeDisplays.h"

namespace common {
namespace {

using platform::displays::Monitor;

// The next widget that Tab moves to, past the inner parts of the widget itself.
QWidget* NextTabStop(QWidget* widget) {
    for (QWidget* next = widget->nextInFocusChain(); next != widget; next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) && !widget->isAncestorOf(next)) {
            return next;
        }
    }
    return nullptr;
}

class SysConfigFormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        SetAppPathOverride(folder_.path() + "/");
        SysConfig.reset();
        platform::displays::UseFakeMonitors({
            Monitor{"TEACH1", true, {0, 0, 1600, 1080}, {0, 0, 1600, 1040}, 96},
            Monitor{"TEACH2", false, {1600, 0, 3200, 1080}, {1600, 0, 3200, 1080}, 96},
            Monitor{"VIRTUAL1", false, {3200, -200, 5120, 880}, {3200, -200, 5120, 880}, 96},
        });
    }
    void TearDown() override {
        SetAppPathOverride({});
        SysConfig.reset();
    }

    QString SettingsPath() const { return folder_.path() + "/KvSys.bin"; }
    static void Tick(TSysConfigForm& form, int row) {
        form.MonitorBox->item(row)->setCheckState(Qt::Checked);
    }
    QString WrittenText() const {
        QFile file(SettingsPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    }

    QTemporaryDir folder_;
};

TEST_F(SysConfigFormTest, DesignAndStartState) {
    TSysConfigForm form(nullptr);
    EXPECT_EQ(form.windowTitle(), QString("配置"));
    EXPECT_EQ(form.size(), QSize(633, 312));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    struct Part {
        QWidget* widget;
        QRect bounds;
    };
    for (const Part& part :
         {Part{form.MonitorBox, {16, 52, 601, 149}}, Part{form.Label1, {16, 24, 321, 17}},
          Part{form.HasTeamBox, {40, 236, 205, 19}}, Part{form.OkBtn, {196, 268, 100, 32}},
          Part{form.CancelBtn, {332, 268, 100, 32}}, Part{form.SimpleBox, {16, 212, 281, 19}}}) {
        EXPECT_EQ(part.widget->geometry(), part.bounds) << part.widget->objectName().toStdString();
    }
    EXPECT_EQ(form.Label1->text(), QString("管理的显示器(不选等于全选)"));
    EXPECT_EQ(form.HasTeamBox->text(), QString("允许小组接入"));
    EXPECT_EQ(form.SimpleBox->text(), QString("标准模式：支持课堂互动、投屏等功能"));
    EXPECT_EQ(form.OkBtn->text(), QString("确定"));
    EXPECT_EQ(form.CancelBtn->text(), QString("取消"));
    EXPECT_FALSE(form.SimpleBox->isChecked());
    EXPECT_FALSE(form.HasTeamBox->isChecked());
    EXPECT_TRUE(form.HasTeamBox->isEnabled());
    // Focus order: the list, the mode box, the group box, OK, Cancel.
    EXPECT_EQ(NextTabStop(form.MonitorBox), form.SimpleBox);
    EXPECT_EQ(NextTabStop(form.SimpleBox), form.HasTeamBox);
    EXPECT_EQ(NextTabStop(form.HasTeamBox), form.OkBtn);
    EXPECT_EQ(NextTabStop(form.OkBtn), form.CancelBtn);
}

TEST_F(SysConfigFormTest, OneRowPerMonitorWithItsPosition) {
    TSysConfigForm form(nullptr);
    ASSERT_EQ(form.MonitorBox->count(), 3);
    const char* names[] = {"TEACH1", "TEACH2", "VIRTUAL1"};
    const char* details[] = {"L:0 T:0", "L:1600 T:0", "L:3200 T:-200"};
    for (int row = 0; row < 3; ++row) {
        const QListWidgetItem* item = form.MonitorBox->item(row);
        EXPECT_EQ(item->text(), QString(names[row]));
        EXPECT_EQ(item->data(TSysConfigForm::kDetailRole).toString(), QString(details[row]));
        EXPECT_EQ(item->checkState(), Qt::Unchecked);
        EXPECT_TRUE(item->flags() & Qt::ItemIsUserCheckable);
    }
}

TEST_F(SysConfigFormTest, AMonitorReportedTwiceGetsOneRow) {
    platform::displays::UseFakeMonitors({
        Monitor{"TEACH1", true, {0, 0, 1600, 1080}, {0, 0, 1600, 1040}, 96},
        Monitor{"TEACH1", false, {1600, 0, 3200, 1080}, {1600, 0, 3200, 1080}, 96},
        Monitor{"TEACH2", false, {1600, 0, 3200, 1080}, {1600, 0, 3200, 1080}, 96},
    });
    TSysConfigForm form(nullptr);
    ASSERT_EQ(form.MonitorBox->count(), 2);
    EXPECT_EQ(form.MonitorBox->item(0)->data(TSysConfigForm::kDetailRole).toString(), QString("L:0 T:0"));
    EXPECT_EQ(form.MonitorBox->item(1)->text(), QString("TEACH2"));
}

TEST_F(SysConfigFormTest, NoMonitorsGiveAnEmptyList) {
    platform::displays::UseFakeMonitors({});
    TSysConfigForm form(nullptr);
    EXPECT_EQ(form.MonitorBox->count(), 0);
}

struct OkCase {
    const char* name;
    std::vector<int> ticked_rows;
    bool simple_box;
    bool has_team_box;
    std::set<QString> display_ids;
    bool is_simple;
    bool has_team;
};

void PrintTo(const OkCase& c, std::ostream* os) {
    *os << c.name;
}

class SysConfigFormOk : public SysConfigFormTest, public ::testing::WithParamInterface<OkCase> {};

TEST_P(SysConfigFormOk, OkWritesTheChoices) {
    const OkCase& c = GetParam();
    TSysConfigForm form(nullptr);
    for (int row : c.ticked_rows) {
        Tick(form, row);
    }
    form.SimpleBox->setChecked(c.simple_box);
    form.HasTeamBox->setChecked(c.has_team_box);
    testing::WhenModal([](QWidget* modal) {
        QTest::mouseClick(static_cast<TSysConfigForm*>(modal)->OkBtn, Qt::LeftButton);
    });
    EXPECT_EQ(form.exec(), mrOk);

    ASSERT_NE(SysConfig, nullptr);
    EXPECT_EQ(SysConfig->DisplayIds, c.display_ids);
    EXPECT_EQ(SysConfig->IsSimple, c.is_simple);
    EXPECT_EQ(SysConfig->HasTeam, c.has_team);
    EXPECT_EQ(SysConfig->MaxWidth, 5760);
    EXPECT_EQ(SysConfig->MaxHeight, 3240);
    ASSERT_TRUE(QFile::exists(SettingsPath()));
    const TSysConfig loaded(SettingsPath());
    EXPECT_EQ(loaded.DisplayIds, c.display_ids);
    EXPECT_EQ(loaded.IsSimple, c.is_simple);
    EXPECT_EQ(loaded.HasTeam, c.has_team);
    // The dialog stays allocated, hidden.
    EXPECT_FALSE(form.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Choices, SysConfigFormOk,
    ::testing::Values(OkCase{"NothingTicked", {}, false, false, {}, true, false},
                      OkCase{"OneTicked", {1}, false, false, {"TEACH2"}, true, false},
                      OkCase{
                          "TwoTickedStandardMode", {0, 2}, true, false, {"TEACH1", "VIRTUAL1"}, false, false},
                      OkCase{"StandardModeWithGroups", {0, 1}, true, true, {"TEACH1", "TEACH2"}, false, true},
                      OkCase{"GroupsWithoutTouchingTheModeBox", {}, false, true, {}, true, true}),
    [](const ::testing::TestParamInfo<OkCase>& info) { return std::string(info.param.name); });

TEST_F(SysConfigFormTest, NothingTickedWritesAnEmptyValue) {
    TSysConfigForm form(nullptr);
    form.OkBtnClick();
    EXPECT_TRUE(WrittenText().contains("dispayIds=\"\"")) << WrittenText().toStdString();
}

TEST_F(SysConfigFormTest, GroupAccessAloneSavesSimpleModeWithGroups) {
    TSysConfigForm form(nullptr);
    form.HasTeamBox->setChecked(true);
    form.OkBtnClick();
    const QString text = WrittenText();
    EXPECT_TRUE(text.contains("isSimple=\"true\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("hasTeam=\"true\"")) << text.toStdString();
}

TEST_F(SysConfigFormTest, ModeBoxCouplesGroupAccessOnlyOnAChange) {
    TSysConfigForm form(nullptr);
    form.HasTeamBox->setChecked(true);
    QTest::mouseClick(form.SimpleBox, Qt::LeftButton);
    EXPECT_TRUE(form.SimpleBox->isChecked());
    EXPECT_TRUE(form.HasTeamBox->isEnabled());
    EXPECT_TRUE(form.HasTeamBox->isChecked());
    QTest::mouseClick(form.SimpleBox, Qt::LeftButton);
    EXPECT_FALSE(form.SimpleBox->isChecked());
    EXPECT_FALSE(form.HasTeamBox->isEnabled());
    EXPECT_FALSE(form.HasTeamBox->isChecked());
    QTest::mouseClick(form.SimpleBox, Qt::LeftButton);
    EXPECT_TRUE(form.HasTeamBox->isEnabled());
    EXPECT_FALSE(form.HasTeamBox->isChecked());
}

struct LeaveCase {
    const char* name;
    std::function<void(TSysConfigForm*)> leave;
};

void PrintTo(const LeaveCase& c, std::ostream* os) {
    *os << c.name;
}

class SysConfigFormLeave : public SysConfigFormTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(SysConfigFormLeave, LeavingWithoutOkWritesNoFile) {
    TSysConfigForm form(nullptr);
    Tick(form, 0);
    testing::WhenModal(
        [leave = GetParam().leave](QWidget* modal) { leave(static_cast<TSysConfigForm*>(modal)); });
    EXPECT_EQ(form.exec(), mrCancel);
    EXPECT_FALSE(QFile::exists(SettingsPath()));
    EXPECT_EQ(SysConfig, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SysConfigFormLeave,
    ::testing::Values(LeaveCase{"CancelButton",
                                [](TSysConfigForm* form) {
                                    QTest::mouseClick(form->CancelBtn, Qt::LeftButton);
                                }},
                      LeaveCase{"CloseBox", [](TSysConfigForm* form) { form->close(); }}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

TEST_F(SysConfigFormTest, EscapeDoesNotEndTheDialog) {
    TSysConfigForm form(nullptr);
    form.show();
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(SysConfigFormTest, FailedWriteShowsTheErrorAndKeepsTheDialogOpen) {
    // A folder where the file should be: the write cannot succeed, whoever runs the test.
    ASSERT_TRUE(QDir(folder_.path()).mkdir("KvSys.bin"));
    TSysConfigForm form(nullptr);
    Tick(form, 1);
    form.show();

    QString error_text;
    testing::WhenModal([&error_text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        error_text = box->text();
        box->close();
    });
    QTest::mouseClick(form.OkBtn, Qt::LeftButton);
    EXPECT_FALSE(error_text.isEmpty());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.MonitorBox->item(1)->checkState(), Qt::Checked);
    ASSERT_NE(SysConfig, nullptr);
    EXPECT_EQ(SysConfig->DisplayIds, std::set<QString>{"TEACH2"});

    // Once the way is clear, OK again builds a fresh object and writes it.
    ASSERT_TRUE(QDir(folder_.path()).rmdir("KvSys.bin"));
    const TSysConfig* first = SysConfig.get();
    QTest::mouseClick(form.OkBtn, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), mrOk);
    EXPECT_NE(SysConfig.get(), first);
    EXPECT_EQ(TSysConfig(SettingsPath()).DisplayIds, std::set<QString>{"TEACH2"});
}

TEST_F(SysConfigFormTest, ProgramWidePointerIsClearedWithTheForm) {
    {
        TSysConfigForm form(nullptr);
        SysConfigForm = &form;
    }
    EXPECT_EQ(SysConfigForm, nullptr);
}

}  // namespace
}  // namespace common
