// Orvel's main form in this process: board, tool bar stand-in, about boxes and the start-up step, without a
// tray host (the offscreen platform has none).
#include "shell/NavMainForm.h"

#include <QApplication>
#include <QTemporaryDir>

#include <fstream>

#include <gtest/gtest.h>

#include "Board/BoardForm.h"
#include "Board/ShellServices.h"
#include "Common/HostBuild.h"
#include "Common/Utils.h"
#include "platform/displays/FakeDisplays.h"
#include "shell/BoardServices.h"
#include "shell/BtnForm.h"
#include "shell/Companions.h"
#include "shell/DisplayList.h"
#include "shell/Global.h"
#include "shell/tests/OrvelTestSupport.h"

namespace {

class ShellMainForm : public shell::test_support::OrvelHostTest {
  protected:
    void Settings(const char* xml) { std::ofstream((folder_.path() + "/Orvel.bin").toStdString()) << xml; }
};

TEST_F(ShellMainForm, StartsWithoutATrayHostAndRunsTheStartUpStepOnce) {
    shell::TNavMainForm form;
    EXPECT_EQ(shell::NavMainForm, &form);
    EXPECT_EQ(form.TrayIcon(), nullptr);
    ASSERT_NE(form.TrayMenu(), nullptr);
    ASSERT_NE(shell::BoardForm, nullptr);
    EXPECT_FALSE(shell::BoardForm->isVisible());  // no file: no opening at start
    EXPECT_FALSE(form.isVisible());
    ASSERT_NE(shell::BtnForm, nullptr);
    EXPECT_FALSE(shell::BtnForm->isVisible());
    for (int i = 0; i < 30 && !shell::BtnForm->isVisible(); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(shell::BtnForm->isVisible());
    EXPECT_EQ(errors_.size(), 1u);  // no Skylo in the folder
    EXPECT_FALSE(shell::MainBtnBmps[0].isNull());
    EXPECT_FALSE(shell::MainBtnBmps[11].isNull());
}

TEST_F(ShellMainForm, EveryAboutClickOpensOneMoreBox) {
    shell::TNavMainForm form;
    form.AboutMiClick();
    QWidget* first = shell::AboutForm;
    form.AboutMiClick();
    QWidget* second = shell::AboutForm;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    delete first;
    delete second;
    EXPECT_EQ(shell::AboutForm, nullptr);
}

TEST_F(ShellMainForm, AutoEnterOpensTheBoardAtStart) {
    Settings("<orvel autoEnter=\"true\"/>");
    shell::TNavMainForm form;
    EXPECT_TRUE(shell::BoardForm->isVisible());
    EXPECT_EQ(shell::BoardForm->geometry(), QRect(0, 0, 1280, 720));
}

TEST_F(ShellMainForm, OutOfRangeBoardValuesStillMakeABoard) {
    Settings("<orvel autoEnter=\"true\" penColor=\"9\" gridType=\"-1\"/>");
    shell::TNavMainForm form;
    ASSERT_NE(shell::BoardForm, nullptr);
    EXPECT_TRUE(shell::BoardForm->isVisible());
    shell::BoardForm->NewPage();
    shell::BoardForm->repaint();
}

TEST_F(ShellMainForm, ToolBarRefusesToCloseWhileTheBoardExists) {
    shell::TNavMainForm form;
    shell::BtnForm->show();
    EXPECT_FALSE(shell::BtnForm->close());
    EXPECT_TRUE(shell::BtnForm->isVisible());
}

}  // namespace
