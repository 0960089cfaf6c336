#pragma once
// The screen-control dialog on a loopback group-screen server with a fake Skylo: a navigation bar that owns
// the dialog, its teaching screen's container, online group screens, and clicks by name.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "Board/ContainerServices.h"
#include "Common/NvDisplay.h"
#include "FakeSkylo.h"
#include "Screen/ScreenForm.h"
#include "TeamScreenClient.h"
#include "TeamServerTestSupport.h"

namespace screen::test {

// The teaching screen of the navigation bar that opens the dialog.
class FakeContainer : public board::BoardContainer {
  public:
    const common::TNvDisplay* Display() const override { return &display; }
    board::TBoardForm* BoardForm() const override { return nullptr; }
    common::TNvDisplay display;
};

class ScreenFormTest : public TeamServerTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Logs these groups in and waits until their logins' pushes have gone out, so a test sees only what
    // the dialog causes.
    void LogIn(const std::vector<std::int32_t>& nums);
    void LogOut(std::int32_t num);
    // Reads away whatever the group screens received so far.
    void DrainPushes();

    // Opens the dialog as the navigation bar does and shows it.
    TScreenForm& Open();
    // Clicks by name: "alone", "sync", "compare", "main", "ok", "cancel", or a group number.
    void Click(const std::string& control);
    void ClickAll(const std::vector<std::string>& controls);
    // The dialog has closed and been freed.
    bool Closed();

    FakeSkylo skylo_;
    FakeContainer container_;
    std::unique_ptr<QWidget> navigation_bar_;
    QPointer<TScreenForm> dialog_;
    std::map<std::int32_t, std::unique_ptr<TeamScreenClient>> groups_;
};

// Each online group's address as Skylo receives it among the push targets.
inline constexpr const char* kGroupVideoUrl = "rtsp:\\/\\/127.0.0.1:5000\\/";

}  // namespace screen::test
