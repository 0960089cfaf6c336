#include "ScreenFormTestSupport.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPushButton>

#include "Common/DisplayList.h"
#include "Screen/SpeedButton.h"
#include "platform/displays/FakeDisplays.h"

namespace screen::test {

using platform::displays::Monitor;

void ScreenFormTest::SetUp() {
    TeamServerTest::SetUp();
    platform::displays::UseFakeMonitors({
        Monitor{"TEACH1", true, {0, 0, 1600, 1080}, {0, 0, 1600, 1040}, 96},
        Monitor{"TEACH2", false, {1600, 0, 3200, 1080}, {1600, 0, 3200, 1080}, 96},
    });
    common::RefreshDisplays(nullptr);
    container_.display.DeviceName = QStringLiteral("TEACH2");
    navigation_bar_ = std::make_unique<QWidget>();
    options_.screen_form = MakeScreenFormLink();
    StartServer();
}

void ScreenFormTest::TearDown() {
    // The dialog goes with its navigation bar, before the server it talks to.
    navigation_bar_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    groups_.clear();
    TeamServerTest::TearDown();
}

void ScreenFormTest::LogIn(const std::vector<std::int32_t>& nums) {
    for (const std::int32_t num : nums) {
        auto client = std::make_unique<TeamScreenClient>(dm_->BoundPort());
        ASSERT_TRUE(client->Login(num)) << "group " << num;
        groups_[num] = std::move(client);
    }
    ASSERT_TRUE(PumpUntil([&] { return state_.OnlineTeamScreens().size() == groups_.size(); }));
    // The follow-ups push the list at once and, in broadcast or compare, the status after their delay.
    PumpFor(static_cast<int>(options_.timing.login_follow_up_delay.count()) + 200);
    DrainPushes();
}

void ScreenFormTest::LogOut(std::int32_t num) {
    groups_.at(num)->Close();
    groups_.erase(num);
    ASSERT_TRUE(PumpUntil([&] { return !state_.FindTeamScreen(num)->IsOnline(); }));
}

void ScreenFormTest::DrainPushes() {
    for (auto& [num, client] : groups_) {
        while (client->NextPush(50)) {
        }
    }
}

TScreenForm& ScreenFormTest::Open() {
    dialog_ = new TScreenForm(navigation_bar_.get(), &container_, {dm_.get(), player_});
    dialog_->show();
    return *dialog_;
}

void ScreenFormTest::Click(const std::string& control) {
    ASSERT_FALSE(dialog_.isNull()) << "no dialog for " << control;
    const std::map<std::string, QAbstractButton*> named = {
        {"alone", dialog_->AloneBtn},     {"sync", dialog_->SyncBtn}, {"compare", dialog_->CompareBtn},
        {"main", dialog_->ScreenMainBtn}, {"ok", dialog_->OkBtn},     {"cancel", dialog_->CancelBtn},
    };
    const auto found = named.find(control);
    QAbstractButton* button =
        found != named.end() ? found->second
                             : dialog_->SubScreenBtns.at(static_cast<std::size_t>(std::stoi(control) - 1));
    button->click();
}

void ScreenFormTest::ClickAll(const std::vector<std::string>& controls) {
    for (const std::string& control : controls) {
        Click(control);
    }
}

bool ScreenFormTest::Closed() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return dialog_.isNull() && state_.ScreenForm() == nullptr;
}

}  // namespace screen::test
