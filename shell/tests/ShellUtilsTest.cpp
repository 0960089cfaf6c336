// The shell's utilities over the fake window system and fake monitors, and folder deletion on disk.
#include "shell/Utils.h"

#include <QTemporaryDir>
#include <QWidget>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "Board/BoardForm.h"
#include "Board/BoardResources.h"
#include "Board/ShellServices.h"
#include "Common/Global.h"
#include "Common/HostBuild.h"
#include "platform/displays/FakeDisplays.h"
#include "platform/x11/FakeWindowSystem.h"
#include "shell/DisplayList.h"

namespace {

namespace fs = std::filesystem;
namespace x11 = platform::x11;
using platform::displays::Monitor;

void Write(const fs::path& path, const char* text) {
    std::ofstream(path) << text;
}

TEST(ShellDeleteDir, EmptiesNestedFoldersAndReadOnlyFilesNeverFollowingLinks) {
    QTemporaryDir root;
    const fs::path top = fs::path(root.path().toStdString()) / "Board";
    const fs::path outside = fs::path(root.path().toStdString()) / "outside";
    fs::create_directories(top / "a" / "b");
    fs::create_directories(outside / "kept");
    Write(outside / "target.txt", "keep me");
    Write(outside / "kept" / "inner.txt", "keep me too");
    Write(top / "page1.png", "x");
    Write(top / "a" / "b" / "deep.png", "x");
    Write(top / "a" / "readonly.png", "x");
    fs::permissions(top / "a" / "readonly.png", fs::perms::owner_read);
    fs::permissions(top / "a" / "b", fs::perms::owner_read | fs::perms::owner_exec);
    fs::create_symlink(outside / "target.txt", top / "file-link");
    fs::create_symlink(outside / "kept", top / "a" / "folder-link");

    shell::DeleteDir(QString::fromStdString(top.string()));

    EXPECT_TRUE(fs::is_directory(top));
    EXPECT_TRUE(fs::is_empty(top));
    EXPECT_TRUE(fs::exists(outside / "target.txt"));
    EXPECT_TRUE(fs::exists(outside / "kept" / "inner.txt"));
    shell::DeleteDir(QString::fromStdString((top / "missing").string()));  // nothing to do
    // A link given as the folder is not followed either.
    fs::create_symlink(outside, root.path().toStdString() + "/link-to-outside");
    shell::DeleteDir(root.path() + "/link-to-outside");
    EXPECT_TRUE(fs::exists(outside / "target.txt"));
}

Monitor Primary(int width, int height) {
    Monitor m;
    m.name = "P";
    m.primary = true;
    m.bounds = {0, 0, width, height};
    m.work_area = {0, 0, width, height - 40};
    return m;
}

class ShellDesktop : public ::testing::Test {
  protected:
    void SetUp() override {
        auto fake = std::make_unique<x11::FakeWindowSystem>();
        fake_ = fake.get();
        x11::SetWindowSystem(std::move(fake));
    }
    void TearDown() override {
        x11::SetWindowSystem(nullptr);
        platform::displays::UseFakeMonitors({});
        shell::RefreshDisplays();
        platform::displays::SetBackend(nullptr);
    }
    x11::FakeWindowSystem* fake_ = nullptr;
};

TEST_F(ShellDesktop, CaptureIsAtMost1920Wide) {
    struct Case {
        int width;
        int height;
        QSize expected;
    };
    const Case cases[] = {{2560, 1440, {1920, 1080}}, {3840, 1600, {1920, 800}}, {1920, 1200, {1920, 1200}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        platform::displays::UseFakeMonitors({Primary(c.width, c.height)});
        shell::RefreshDisplays();
        EXPECT_EQ(shell::CaptureDesktop(true).size(), c.expected);
    }
    // Without hiding, the work area is copied.
    EXPECT_EQ(shell::CaptureDesktop(false).size(), QSize(1920, 1160));
    EXPECT_EQ(fake_->screen_captures().back(), (x11::Rect{0, 0, 1920, 1160}));
}

TEST_F(ShellDesktop, CaptureHidesDocksTheBrowserAndTheToolBarAndShowsThemAgain) {
    platform::displays::UseFakeMonitors({Primary(1920, 1080)});
    shell::RefreshDisplays();
    shell::SetCaptureDesktopPause(std::chrono::milliseconds(0));
    x11::WindowInfo dock;
    dock.dock = dock.tool_window = dock.visible = true;
    const x11::WindowId panel = fake_->Add(dock);
    x11::WindowInfo browser;
    browser.class_name = "FMTMainBrowserForm";
    browser.title = "某节课";
    browser.visible = true;
    const x11::WindowId room = fake_->Add(browser);
    x11::WindowInfo bar;
    bar.class_name = "FMTBtnForm";
    bar.title = "按钮窗口";
    bar.visible = true;
    const x11::WindowId tool_bar = fake_->Add(bar);
    shell::CaptureDesktop(true);
    using Shown = x11::FakeWindowSystem::ShownRecord;
    EXPECT_EQ(fake_->shows(), (std::vector<Shown>{{panel, false}, {room, false}, {tool_bar, false},
                                                    {panel, true}, {tool_bar, true}, {room, true}}));
    // A hidden browser stays hidden; nothing is hidden without hide_windows.
    fake_->SetVisible(room, false);
    const std::size_t before = fake_->shows().size();
    shell::CaptureDesktop(true);
    EXPECT_EQ(fake_->shows().size(), before + 4);
    shell::CaptureDesktop(false);
    EXPECT_EQ(fake_->shows().size(), before + 4);
    shell::SetCaptureDesktopPause(std::chrono::milliseconds(500));
}

TEST_F(ShellDesktop, ForceForegroundNeedsTheConsole) {
    QWidget form;
    shell::ForceForeground(&form);
    EXPECT_TRUE(fake_->activations().empty());
    EXPECT_FALSE(form.isVisible());
    x11::WindowInfo console;
    console.class_name = "FMTStationForm";
    console.title = "Polvane控制台";
    console.visible = true;
    fake_->Add(console);
    shell::ForceForeground(&form);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(fake_->activations(), std::vector<x11::WindowId>{static_cast<x11::WindowId>(form.winId())});
}

class NoShell : public board::ShellServices {
  public:
    void LoadSettings(const QString&) override {}
    board::ShellBoardSettings BoardSettings() const override { return {}; }
    board::BoardDisplay* BoardDisplayForm() override { return nullptr; }
    board::BoardDisplay& CreateBoardDisplayForm() override { throw std::logic_error("no mirror here"); }
    void MainImageClick() override {}
};

TEST(ShellBoardDisplay, ShellRecordGoesToOrvelsBoardAsItStands) {
    static QTemporaryDir temp_root;
    setenv("TMPDIR", temp_root.path().toLocal8Bit().constData(), 1);
    common::SetHostBuild(common::HostBuild::Orvel);
    NoShell services;
    board::SetShellServices(&services);
    board::InitBoardResources();
    board::CompleteBoardResources();
    Monitor scaled = Primary(2880, 1620);
    scaled.dpi = 144;
    platform::displays::UseFakeMonitors({scaled});
    shell::RefreshDisplays();
    {
        board::TBoardForm board(nullptr, *shell::GetPrimaryDisplay());
        EXPECT_EQ(board.geometry(), QRect(0, 0, 1920, 1080));
    }
    board::SetShellServices(nullptr);
    platform::displays::SetBackend(nullptr);
    common::SetHostBuild(common::HostBuild::Kelvane);
}

}  // namespace
