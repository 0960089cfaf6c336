// The microphone chooser on the private PulseAudio test server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "Kv/SelectMicForm.h"
#include "PulseTestServer.h"

namespace kv {
namespace {

// ChooseMic, with answer acting on the dialog once it is shown; whether it was.
struct Chosen {
    int index = -2;
    bool shown = false;
};

Chosen Choose(const std::function<void(TSelectMicForm&)>& answer) {
    TSelectMicForm form(nullptr);
    Chosen chosen;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (form.isVisible() && !chosen.shown) {
            chosen.shown = true;
            answer(form);
        }
    });
    watch.start();
    chosen.index = form.ChooseMic();
    return chosen;
}

class SelectMicFormTest : public ::testing::Test {
  protected:
    SelectMicFormTest() { ForgetMicNames(); }
    ~SelectMicFormTest() override { ForgetMicNames(); }
};

TEST_F(SelectMicFormTest, TheVirtualCapturerIsLeftOutAndChoosingTheLineInputGivesIndexOne) {
    suite_test::PulseTestServer server({"USB Mic", "virtual-audio-capturer", "Line In"});
    ASSERT_TRUE(server.IsRunning()) << server.Error();
    EXPECT_EQ(GetMicNames(), (QStringList{"USB Mic", "Line In"}));
    const Chosen chosen = Choose([](TSelectMicForm& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("选择麦克风"));
        EXPECT_EQ(form.MicsBox->count(), 2);
        EXPECT_EQ(form.MicsBox->currentIndex(), 0);
        form.MicsBox->setCurrentIndex(1);
        form.OkBtn->click();
    });
    EXPECT_TRUE(chosen.shown);
    EXPECT_EQ(chosen.index, 1);
}

TEST_F(SelectMicFormTest, NoOrOneMicrophoneAnswersWithoutADialog) {
    struct Case {
        std::vector<std::string> sources;
        int index;
    };
    for (const Case& c : {Case{{"virtual-audio-capturer"}, -1}, Case{{"USB Mic"}, 0}}) {
        ForgetMicNames();
        suite_test::PulseTestServer server(c.sources);
        ASSERT_TRUE(server.IsRunning()) << server.Error();
        const Chosen chosen = Choose([](TSelectMicForm& form) { form.reject(); });
        EXPECT_FALSE(chosen.shown) << c.sources[0];
        EXPECT_EQ(chosen.index, c.index) << c.sources[0];
    }
}

TEST_F(SelectMicFormTest, ClosingOtherwiseThanWithOkGivesMinusOne) {
    suite_test::PulseTestServer server({"USB Mic", "Line In"});
    ASSERT_TRUE(server.IsRunning()) << server.Error();
    for (const auto& close : std::vector<std::function<void(TSelectMicForm&)>>{
             [](TSelectMicForm& form) { form.Button2->click(); }, [](TSelectMicForm& form) { form.close(); }}) {
        const Chosen chosen = Choose([&](TSelectMicForm& form) {
            form.MicsBox->setCurrentIndex(1);
            close(form);
        });
        EXPECT_TRUE(chosen.shown);
        EXPECT_EQ(chosen.index, -1);
    }
}

TEST_F(SelectMicFormTest, TheListIsTakenOnceAndASourceAddedLaterIsNotSeen) {
    {
        suite_test::PulseTestServer server({"USB Mic", "Line In"});
        ASSERT_TRUE(server.IsRunning()) << server.Error();
        EXPECT_EQ(GetMicNames().size(), 2);
    }
    suite_test::PulseTestServer later({"USB Mic", "Line In", "Headset"});
    ASSERT_TRUE(later.IsRunning()) << later.Error();
    EXPECT_EQ(GetMicNames(), (QStringList{"USB Mic", "Line In"}));
}

TEST_F(SelectMicFormTest, WithoutASoundServerThereIsNoMicrophone) {
    ::setenv("PULSE_SERVER", "unix:/nonexistent/selvara-test/native", 1);
    EXPECT_TRUE(GetMicNames().isEmpty());
    EXPECT_EQ(Choose([](TSelectMicForm& form) { form.reject(); }).index, -1);
    ::unsetenv("PULSE_SERVER");
}

}  // namespace
}  // namespace kv
