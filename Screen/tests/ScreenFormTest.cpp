// The screen-control dialog's design, its layout for the online group screens and its enable rules.

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QImage>
#include <QPushButton>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Common/DisplayList.h"
#include "Screen/SpeedButton.h"
#include "ScreenFormTestSupport.h"
#include "platform/displays/FakeDisplays.h"

namespace screen::test {
namespace {

std::vector<QPoint> VisibleGroupPlaces(const TScreenForm& form) {
    std::vector<QPoint> places;
    for (const TSpeedButton* button : form.SubScreenBtns) {
        if (!button->isHidden()) {
            places.push_back(button->pos());
        }
    }
    return places;
}

TEST_F(ScreenFormTest, DesignCaptionsAndPlaces) {
    TScreenForm& form = Open();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("屏幕控制 "));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);

    struct Control {
        const QWidget* widget;
        QString text;
        QRect bounds;
    };
    const std::vector<Control> controls = {
        {form.AloneBtn, QStringLiteral("各屏独立显示"), {10, 17, 140, 40}},
        {form.OnlyBtn, QStringLiteral("仅主屏显示"), {152, 17, 140, 40}},
        {form.SyncBtn, QStringLiteral("屏幕广播"), {295, 17, 140, 40}},
        {form.CompareBtn, QStringLiteral("多屏对比"), {438, 17, 140, 40}},
        {form.ScreenMainBtn, QStringLiteral("主  屏"), {26, 32, 160, 40}},
        {form.OkBtn, QStringLiteral("确定"), {187, 90, 100, 32}},
        {form.CancelBtn, QStringLiteral("关闭"), {329, 90, 100, 32}},
    };
    for (const Control& control : controls) {
        const auto* button = dynamic_cast<const QAbstractButton*>(control.widget);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), control.text);
        EXPECT_EQ(button->geometry(), control.bounds) << control.text.toStdString();
    }
    EXPECT_EQ(form.GroupRect->geometry(), QRect(12, 8, 588, 70));
    EXPECT_EQ(form.SubScreenBox->title(), QStringLiteral("屏幕列表"));
    EXPECT_EQ(form.SubScreenBox->geometry().topLeft(), QPoint(8, 65));
    EXPECT_EQ(form.SubScreenBox->width(), 572);
    EXPECT_EQ(form.AloneBtn->font().family(), QStringLiteral("Microsoft YaHei"));
    EXPECT_EQ(form.AloneBtn->font().pixelSize(), 16);
    EXPECT_EQ(form.ScreenMainBtn->font().pixelSize(), 18);
    EXPECT_EQ(form.ScreenMainBtn->Tag, 0);

    ASSERT_EQ(form.SubScreenBtns.size(), 12u);
    for (int num = 1; num <= 12; ++num) {
        const TSpeedButton* button = form.SubScreenBtns[static_cast<std::size_t>(num - 1)];
        EXPECT_EQ(button->objectName(), QStringLiteral("SubScreen%1").arg(num));
        EXPECT_EQ(button->text(), QStringLiteral("小组屏 %1").arg(num));
        EXPECT_EQ(button->Tag, num);
        EXPECT_EQ(button->size(), QSize(160, 40));
        EXPECT_EQ(button->font().pixelSize(), 18);
        EXPECT_EQ(button->parentWidget(), form.SubScreenBox);
    }
    EXPECT_EQ(state_.ScreenForm(), &form);
}

TEST_F(ScreenFormTest, PlacedOverThePrimaryWorkAreaByItsScale) {
    struct Case {
        int dpi;
        QPoint place;
    };
    // (work-area width - 612 x scale / 100) / 2, (work-area height - 222 x scale / 100) / 2.
    for (const Case& c : {Case{96, {494, 409}}, Case{144, {341, 353}}}) {
        platform::displays::UseFakeMonitors({
            platform::displays::Monitor{"TEACH1", true, {0, 0, 1600, 1080}, {0, 0, 1600, 1040}, c.dpi},
        });
        common::RefreshDisplays(nullptr);
        TScreenForm form(navigation_bar_.get(), &container_, {dm_.get(), player_});
        EXPECT_EQ(form.pos(), c.place) << "dpi " << c.dpi;
    }
}

// Positions and heights for 0, 3 and 7 online group screens in every mode.
TEST_F(ScreenFormTest, ListsTheOnlineGroupScreensThreeToARowAfterTheMainScreen) {
    struct Case {
        std::vector<std::int32_t> online;
        std::vector<QPoint> places;
        int box_height;
    };
    const std::vector<Case> cases = {
        {{}, {}, 96},
        {{2, 5, 9}, {{206, 32}, {386, 32}, {26, 92}}, 156},
        {{1, 2, 3, 4, 6, 8, 12},
         {{206, 32}, {386, 32}, {26, 92}, {206, 92}, {386, 92}, {26, 152}, {206, 152}},
         216},
    };
    for (const Case& c : cases) {
        LogIn(c.online);
        if (c.online.size() == 3) {
            // Known to the server but gone: not listed.
            LogIn({7});
            LogOut(7);
        }
        TScreenForm& form = Open();
        std::vector<std::int32_t> listed;
        for (const TSpeedButton* button : form.SubScreenBtns) {
            if (!button->isHidden()) {
                listed.push_back(button->Tag);
            }
        }
        EXPECT_EQ(listed, c.online);
        EXPECT_EQ(VisibleGroupPlaces(form), c.places);

        struct Mode {
            const char* click;
            bool lists;
        };
        for (const Mode& mode : {Mode{"sync", true}, Mode{"compare", true}, Mode{"alone", false}}) {
            Click(mode.click);
            const int group_rect_height = 70 + (mode.lists ? c.box_height : 0);
            const int client_height = group_rect_height + 66;
            SCOPED_TRACE(std::string(mode.click) + " with " + std::to_string(c.online.size()) + " online");
            EXPECT_EQ(form.SubScreenBox->isHidden(), !mode.lists);
            EXPECT_EQ(form.SubScreenBox->height(), c.box_height);
            EXPECT_EQ(form.GroupRect->height(), group_rect_height);
            EXPECT_EQ(form.size(), QSize(612, client_height));
            EXPECT_EQ(form.OkBtn->geometry(), QRect(187, client_height - 46, 100, 32));
            EXPECT_EQ(form.CancelBtn->geometry(), QRect(329, client_height - 46, 100, 32));
            EXPECT_EQ(form.ScreenMainBtn->pos(), QPoint(26, 32));
        }
        form.close();
        ASSERT_TRUE(Closed());
        for (const std::int32_t num : c.online) {
            LogOut(num);
        }
    }
}

TEST_F(ScreenFormTest, ALoginWhileTheDialogIsShownAddsItsButton) {
    LogIn({4});
    TScreenForm& form = Open();
    Click("sync");
    ASSERT_EQ(VisibleGroupPlaces(form).size(), 1u);
    TeamScreenClient late(dm_->BoundPort());
    std::thread login([&] { EXPECT_TRUE(late.Login(2)); });
    EXPECT_TRUE(PumpUntil([&] { return VisibleGroupPlaces(form).size() == 2; }));
    login.join();
    EXPECT_EQ(VisibleGroupPlaces(form), (std::vector<QPoint>{{206, 32}, {386, 32}}));
    EXPECT_EQ(form.SubScreenBox->height(), 96);
}

struct EnableCase {
    const char* name;
    ScreenModeState applied;
    std::vector<std::string> clicks;
    bool ok_enabled;
};

void PrintTo(const EnableCase& c, std::ostream* out) {
    *out << c.name;
}

class ScreenFormEnableTest : public ScreenFormTest, public testing::WithParamInterface<EnableCase> {};

TEST_P(ScreenFormEnableTest, OkIsEnabledExactlyWhileTheChoiceDiffersFromTheAppliedOne) {
    const EnableCase& c = GetParam();
    LogIn({2, 3, 5});
    player_->shown = true;
    state_.SetScreenMode(c.applied);
    TScreenForm& form = Open();
    ClickAll(c.clicks);
    EXPECT_EQ(form.OkBtn->isEnabled(), c.ok_enabled);
    EXPECT_EQ(form.CancelBtn->text(), c.ok_enabled ? QStringLiteral("取消") : QStringLiteral("关闭"));
    EXPECT_FALSE(form.OnlyBtn->isEnabled());
    EXPECT_EQ(form.ScreenMainBtn->isEnabled(), form.PendingMode == 3);
    EXPECT_EQ(state_.ScreenMode(), c.applied) << "choosing applies nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Choices, ScreenFormEnableTest,
    testing::Values(EnableCase{"OpenedAlone", ModeOf(1), {}, false},
                    EnableCase{"AloneAgain", ModeOf(1), {"alone"}, false},
                    EnableCase{"BroadcastFromAlone", ModeOf(1), {"sync"}, true},
                    EnableCase{"EmptyCompareFromAlone", ModeOf(1), {"compare"}, true},
                    EnableCase{"OpenedBroadcast", ModeOf(3, 0), {}, false},
                    EnableCase{"SameSource", ModeOf(3, 0), {"main"}, false},
                    EnableCase{"OtherSource", ModeOf(3, 0), {"2"}, true},
                    EnableCase{"OtherSourceAndBack", ModeOf(3, 0), {"2", "main"}, false},
                    EnableCase{"BroadcastAgainResetsToMain", ModeOf(3, 2), {"sync"}, true},
                    EnableCase{"AloneFromBroadcast", ModeOf(3, 0), {"alone"}, true},
                    EnableCase{"OpenedCompare", ModeOf(4, 0, {2, 5}), {}, false},
                    EnableCase{"OneGroupLess", ModeOf(4, 0, {2, 5}), {"5"}, true},
                    EnableCase{"GroupTwiceIsNoChange", ModeOf(4, 0, {2, 5}), {"5", "5"}, false},
                    EnableCase{"OneGroupMore", ModeOf(4, 0, {2, 5}), {"3"}, true},
                    EnableCase{"CompareAgainEmpties", ModeOf(4, 0, {2, 5}), {"compare"}, false},
                    EnableCase{"SameSetChosenAgain", ModeOf(4, 0, {2, 5}), {"compare", "5", "2"}, false},
                    EnableCase{"OtherSet", ModeOf(4, 0, {2, 5}), {"compare", "2"}, true}),
    [](const testing::TestParamInfo<EnableCase>& info) { return std::string(info.param.name); });

TEST_F(ScreenFormTest, PressedButtonsFollowThePendingChoice) {
    LogIn({2, 3, 5});
    TScreenForm& form = Open();
    const auto pressed = [&] {
        std::vector<std::int32_t> tags;
        if (form.ScreenMainBtn->IsPressed()) {
            tags.push_back(0);
        }
        for (const TSpeedButton* button : form.SubScreenBtns) {
            if (button->IsPressed()) {
                tags.push_back(button->Tag);
            }
        }
        return tags;
    };
    EXPECT_TRUE(form.AloneBtn->IsPressed());
    EXPECT_EQ(pressed(), std::vector<std::int32_t>{});

    Click("sync");
    EXPECT_TRUE(form.SyncBtn->IsPressed());
    EXPECT_FALSE(form.AloneBtn->IsPressed());
    EXPECT_EQ(pressed(), std::vector<std::int32_t>{0});
    ClickAll({"3", "3"});
    EXPECT_EQ(form.PendingSyncScreen, 3);
    EXPECT_EQ(pressed(), std::vector<std::int32_t>{3}) << "one source at a time, and it stays chosen";
    Click("5");
    EXPECT_EQ(pressed(), std::vector<std::int32_t>{5});

    Click("compare");
    EXPECT_TRUE(form.CompareBtn->IsPressed());
    EXPECT_FALSE(form.SyncBtn->IsPressed());
    EXPECT_EQ(pressed(), std::vector<std::int32_t>{});
    ClickAll({"2", "5", "3", "3"});
    EXPECT_EQ(form.PendingCompareSet, (std::set<std::int32_t>{2, 5}));
    EXPECT_EQ(pressed(), (std::vector<std::int32_t>{2, 5}));
    EXPECT_FALSE(form.ScreenMainBtn->isEnabled());
    form.SubScreenBtnClick(*form.ScreenMainBtn);
    EXPECT_EQ(form.PendingCompareSet, (std::set<std::int32_t>{2, 5})) << "the main screen is never compared";

    Click("alone");
    EXPECT_EQ(pressed(), std::vector<std::int32_t>{});
    form.SubScreenBtnClick(*form.SubScreenBtns[1]);
    EXPECT_EQ(form.PendingCompareSet, (std::set<std::int32_t>{2, 5})) << "group buttons do nothing alone";
    EXPECT_EQ(form.PendingSyncScreen, 5);
}

// Writes the dialog's picture to $SCREEN_FORM_PICTURE_DIR when set, for a look by eye.
TEST_F(ScreenFormTest, PaintsAWhiteGroupRectangleInsideAGreyStroke) {
    LogIn({2, 5, 9});
    TScreenForm& form = Open();
    ClickAll({"sync", "5"});
    const QImage picture = form.grab().toImage();
    EXPECT_EQ(picture.size(), QSize(612, 292));
    EXPECT_EQ(picture.pixelColor(13, 9 + 60), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(12, 8 + 60), QColor::fromRgba(0xFFDDDDDD));
    if (const char* dir = std::getenv("SCREEN_FORM_PICTURE_DIR")) {
        picture.save(QString::fromLocal8Bit(dir) + QStringLiteral("/ScreenForm.png"));
        ClickAll({"compare", "2", "9"});
        form.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/ScreenFormCompare.png"));
        Click("alone");
        form.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/ScreenFormAlone.png"));
    }
}

}  // namespace
}  // namespace screen::test
