// Barrage texts and the sign-code box, offscreen: scripted random numbers and clock, ticks fired by hand,
// the page window and the close question recorded.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <deque>
#include <fstream>

#include "Common/NvDialog.h"
#include "RecordingEndpoint.h"
#include "RecordingPage.h"
#include "ScopedBusDir.h"
#include "ScratchFolder.h"
#include "ShapeRecorder.h"
#include "platform/bus/QtBus.h"
#include "platform/displays/FakeDisplays.h"
#include "room/Dialogs.h"
#include "room/DisplayList.h"
#include "room/PageWindow.h"
#include "room/RoomMainForm.h"
#include "room/SysConfig.h"
#include "room/Utils.h"

namespace room {
namespace {

class Barrage : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::displays::Monitor primary;
        primary.name = "TEACH1";
        primary.primary = true;
        primary.bounds = {0, 0, 1920, 1040};
        primary.work_area = {0, 0, 1920, 1000};
        primary.dpi = 96;
        platform::displays::UseFakeMonitors({primary});
        EnumDisplays();
        common::SetAppPathOverride(QString::fromStdString(folder_.path().string()));
        SetDialogFunction([this](const QString& text, int type, TMsgDlgButtons buttons, TMsgDlgBtn default_button) {
            questions_.push_back(text);
            EXPECT_EQ(type, 3);
            EXPECT_EQ(buttons, common::MsgDlgButtons({common::mbOK, common::mbCancel}));
            EXPECT_EQ(default_button, common::mbCancel);
            return answer_;
        });
        adapter_ = std::make_unique<platform::bus::QtBusAdapter>();
        ClassroomPage = &page_;
        std::ofstream(folder_ / "Sys.bin") << R"(<?xml version="1.0"?><qor3 title="" host="h/" school="0" )"
                                           << R"(roomId="1" marginRight="0" marginBottom="0"/>)";
        form_ = std::make_unique<TRoomMainForm>();
        form_->Timer1.DriveByHand();
        form_->BarrageTimer.DriveByHand();
        form_->RandomRange = [this](int from, int to) {
            EXPECT_LT(from, to);
            if (randoms_.empty())
                return from;
            const int value = randoms_.front();
            randoms_.pop_front();
            return value;
        };
        form_->Now = [this] { return now_; };
        form_->show();
        // The first tick only docks.
        form_->Timer1.Elapse();
    }
    void TearDown() override {
        form_.reset();
        ClassroomPage = nullptr;
        adapter_.reset();
        SetDialogFunction({});
        common::SetAppPathOverride(QString());
        SysConfig.reset();
        platform::displays::SetBackend(nullptr);
    }
    QLabel* Only() {
        EXPECT_EQ(form_->Barrages.size(), 1u);
        return form_->Barrages.empty() ? nullptr : form_->Barrages.begin()->first;
    }
    // The one-second ticks up to the given clock.
    void SecondsTo(std::int64_t ms) {
        while (now_ + 1000 <= ms) {
            now_ += 1000;
            form_->Timer1.Elapse();
        }
    }

    suite_test::ScopedBusDir bus_dir_;
    suite_test::RecordingEndpoint skylo_{"FMTSkyloForm", "SkyloForm"};
    ScratchFolder folder_{"room-barrage"};
    std::unique_ptr<platform::bus::QtBusAdapter> adapter_;
    RecordingPage page_;
    std::unique_ptr<TRoomMainForm> form_;
    std::deque<int> randoms_;
    std::int64_t now_ = 50000;
    std::vector<QString> questions_;
    int answer_ = 2;
};

TEST_F(Barrage, LabelsStartRightOfTheFormBetweenTenAndFiftyNinePercentDown) {
    ASSERT_EQ(form_->height(), 1000);
    randoms_ = {10, 4, 59, 6, 33, 5};
    for (int i = 0; i < 3; ++i)
        form_->AddBarrage(QStringLiteral("hi %1").arg(i));
    std::vector<std::pair<int, int>> placed;
    for (const auto& [label, speed] : form_->Barrages) {
        EXPECT_EQ(label->x(), 1920);
        EXPECT_TRUE(label->testAttribute(Qt::WA_TransparentForMouseEvents));
        EXPECT_EQ(label->font().family(), QStringLiteral("黑体"));
        EXPECT_EQ(label->font().pixelSize(), 48);
        placed.emplace_back(label->y(), speed);
    }
    std::sort(placed.begin(), placed.end());
    EXPECT_EQ(placed, (std::vector<std::pair<int, int>>{{100, 4}, {330, 5}, {590, 6}}));
}

TEST_F(Barrage, ALabelLeavesOnTheTickItsRightEdgePassesZero) {
    randoms_ = {20, 5};
    form_->AddBarrage(QStringLiteral("x"));
    QLabel* label = Only();
    ASSERT_TRUE(label);
    label->resize(400, label->height());
    for (int tick = 1; tick < 465; ++tick)
        form_->BarrageTimer.Elapse();
    ASSERT_EQ(form_->Barrages.size(), 1u);
    EXPECT_EQ(label->x(), 1920 - 464 * 5);
    form_->BarrageTimer.Elapse();
    EXPECT_TRUE(form_->Barrages.empty());
    EXPECT_TRUE(form_->findChildren<QLabel*>(Qt::FindDirectChildrenOnly).empty());
}

TEST_F(Barrage, AClearRemovesEveryLabelAtTheNextTickUnlessABarrageComesFirst) {
    form_->AddBarrage(QStringLiteral("a"));
    form_->AddBarrage(QStringLiteral("b"));
    form_->ClearBarrage();
    form_->AddBarrage(QStringLiteral("c"));
    form_->BarrageTimer.Elapse();
    EXPECT_EQ(form_->Barrages.size(), 3u);

    form_->ClearBarrage();
    form_->BarrageTimer.Elapse();
    EXPECT_TRUE(form_->Barrages.empty());
    EXPECT_TRUE(form_->findChildren<QLabel*>(Qt::FindDirectChildrenOnly).empty());

    form_->AddBarrage(QStringLiteral("later"));
    form_->BarrageTimer.Elapse();
    ASSERT_EQ(form_->Barrages.size(), 1u);
    EXPECT_TRUE(Only()->isVisible());
}

TEST_F(Barrage, TextThatLooksLikeMarkupIsShownAsItIs) {
    form_->AddBarrage(QStringLiteral("<b>x</b>"));
    QLabel* label = Only();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), QStringLiteral("<b>x</b>"));
    // As rich text only a bold x would show, far narrower.
    QLabel markup(QStringLiteral("<b>x</b>"));
    markup.setFont(label->font());
    markup.setTextFormat(Qt::RichText);
    EXPECT_GT(label->sizeHint().width(), 2 * markup.sizeHint().width());
}

TEST_F(Barrage, TheSignCodeBoxIsAnchoredRightAndHidesSixToSevenSecondsAfterTheLastCode) {
    EXPECT_EQ(form_->SignCodeRect->geometry(), QRect(1920 - 243 - 211, 0, 211, 58));
    EXPECT_TRUE(form_->SignCodeRect->isHidden());
    const std::int64_t start = now_;
    form_->ShowSignCode(QStringLiteral("1234"));
    EXPECT_EQ(form_->SignCodeLabel->text(), QStringLiteral("1234"));
    EXPECT_TRUE(form_->SignCodeRect->isVisible());
    SecondsTo(start + 6000);
    EXPECT_TRUE(form_->SignCodeRect->isVisible());
    SecondsTo(start + 7000);
    EXPECT_TRUE(form_->SignCodeRect->isHidden());

    // A tick half a second off the code's own clock.
    now_ += 500;
    const std::int64_t first = now_;
    form_->ShowSignCode(QStringLiteral("1"));
    SecondsTo(first + 4000);
    form_->ShowSignCode(QStringLiteral("2"));
    SecondsTo(first + 10000);
    EXPECT_TRUE(form_->SignCodeRect->isVisible());
    SecondsTo(first + 11000);
    EXPECT_TRUE(form_->SignCodeRect->isHidden());

    form_->ShowSignCode(QStringLiteral("3"));
    form_->ShowSignCode(QString());
    EXPECT_TRUE(form_->SignCodeRect->isHidden());
    EXPECT_TRUE(form_->SignCodeLabel->text().isEmpty());
}

int Area(const QRegion& region) {
    int area = 0;
    for (const QRect& rect : region)
        area += rect.width() * rect.height();
    return area;
}

TEST_F(Barrage, LabelsAreSeenWhereTheirTextIsAndOnlyTheSignCodeBoxTakesTheMouse) {
    randoms_ = {20, 4};
    form_->AddBarrage(QStringLiteral("W  I"));
    QLabel* label = Only();
    ASSERT_TRUE(label);
    for (int tick = 0; tick < 60; ++tick)
        form_->BarrageTimer.Elapse();
    ASSERT_TRUE(form_->rect().contains(label->geometry()));
    const QRegion seen = form_->VisibleRegion();
    EXPECT_TRUE(form_->InputRegion().isEmpty());
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_TRUE(label->geometry().contains(seen.boundingRect()));
    EXPECT_LT(Area(seen), label->width() * label->height() / 2) << "the text, not its box";
    form_->BarrageTimer.Elapse();
    EXPECT_EQ(form_->VisibleRegion(), seen.translated(-4, 0));

    const std::int64_t start = now_;
    form_->ShowSignCode(QStringLiteral("12"));
    const QRegion box(form_->SignCodeRect->geometry());
    EXPECT_EQ(form_->InputRegion(), box);
    EXPECT_EQ(form_->VisibleRegion(), seen.translated(-4, 0) + box);
    form_->ClearBarrage();
    form_->BarrageTimer.Elapse();
    EXPECT_EQ(form_->VisibleRegion(), box);
    SecondsTo(start + 7000);
    EXPECT_TRUE(form_->InputRegion().isEmpty());
    EXPECT_TRUE(form_->VisibleRegion().isEmpty());
}

TEST_F(Barrage, MovingLabelsAskForTheVisibleShapeOncePerTickAndOnlyWithoutACompositor) {
    ShapeRecorder shape(*form_);
    form_->Compositing = false;
    form_->AddBarrage(QStringLiteral("a"));
    form_->AddBarrage(QStringLiteral("b"));
    shape.Settle();
    for (int tick = 0; tick < 10; ++tick) {
        form_->BarrageTimer.Elapse();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(shape.visibles.size(), 10u);
    EXPECT_TRUE(shape.inputs.empty());

    shape.compositing = true;
    form_->Timer1.Elapse();
    QCoreApplication::processEvents();
    EXPECT_EQ(shape.clears, 1);
    shape.Forget();
    for (int tick = 0; tick < 10; ++tick) {
        form_->BarrageTimer.Elapse();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(shape.visibles.empty());
    EXPECT_TRUE(shape.inputs.empty());
    EXPECT_EQ(shape.clears, 0);
}

TEST_F(Barrage, TheCloseQuestionHidesTheBoxOnlyWhenAnsweredOk) {
    form_->ShowSignCode(QStringLiteral("1234"));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(12, 12), QPointF(12, 12), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(12, 12), QPointF(12, 12), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    for (const int answer : {2, 0, 6}) {
        answer_ = answer;
        QApplication::sendEvent(form_->SignCodeCloseImage, &press);
        QApplication::sendEvent(form_->SignCodeCloseImage, &release);
        EXPECT_TRUE(form_->SignCodeRect->isVisible());
    }
    EXPECT_TRUE(page_.scripts.empty());
    answer_ = common::mrOk;
    form_->SignCodeCloseImageClick();
    EXPECT_EQ(questions_, std::vector<QString>(4, QStringLiteral("确定要关闭吗?")));
    EXPECT_EQ(page_.scripts, std::vector<QString>{QStringLiteral("closeSignCode()")});
    EXPECT_TRUE(form_->SignCodeRect->isHidden());
}

}  // namespace
}  // namespace room
