// The navigation bar's commands on the fake window system, against stand-in Skylo and QorRoom endpoints
// on a private bus.
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>
#include <QMouseEvent>
#include <QStandardPaths>
#include <condition_variable>
#include <fstream>
#include <future>
#include <memory>
#include <thread>

#include "Common/AboutForm.h"
#include "Common/DisplayList.h"
#include "Common/Global.h"
#include "Common/ModalResult.h"
#include "Common/Utils.h"
#include "EndpointThread.h"
#include "Kv/LiveStart.h"
#include "Kv/NavForm.h"
#include "Kv/PeerCommands.h"
#include "ScopedBusDir.h"
#include "Screen/ScreenForm.h"
#include "Screen/TeamServerState.h"
#include "TileFixture.h"
#include "platform/process/Process.h"
#include "XdgTestHandler.h"

namespace kv {
namespace {

namespace bus = platform::bus;
using suite_test::EndpointThread;

constexpr bus::WPARAM kMarker = 99;

class NavCommandsTest : public TileTest {
  protected:
    NavCommandsTest() {
        common::AppRunning = true;
        for (TContainer* container : {LeftContainer.get(), RightContainer.get()}) {
            container->NavForm->SlideTimer.stop();
            container->NavForm->Timer1.stop();
            container->NavForm->Desktop = Recording();
        }
        left_ = LeftContainer->NavForm.get();
        right_ = RightContainer->NavForm.get();
    }
    ~NavCommandsTest() override {
        std::lock_guard lock(common::OpenStateLock);
        common::Processes.clear();
        common::LeftOpenTime = common::RightOpenTime = 0;
        common::AppRunning = false;
    }

    // Dialogs that answer at once and write down what was asked.
    NavDesktop Recording() {
        NavDesktop desktop;
        desktop.open_file = [this](QWidget*, const QString& start) {
            asked_.push_back("open " + start);
            return open_answer_;
        };
        desktop.choose_folder = [this](const QString& title, QWidget* owner) {
            asked_.push_back("folder " + title + (owner == LeftContainer->CoverForm.get() ? " cover" : ""));
            return folder_answer_;
        };
        desktop.choose_mic = [this](QWidget* owner) {
            asked_.push_back(QStringLiteral("mic") + (owner == LeftContainer->CoverForm.get() ? " cover" : ""));
            return mic_answer_;
        };
        desktop.confirm = [this](QWidget*, const QString& text) {
            asked_.push_back("confirm " + text);
            return static_cast<int>(common::mrNo);
        };
        desktop.ask = [this](const QString& text) {
            asked_.push_back("ask " + text);
            return ask_answer_;
        };
        desktop.show_modal = [](QDialog&) {};
        desktop.start_room = [this] { asked_.push_back("start room"); };
        desktop.pause = [this](int ms) { asked_.push_back("pause " + QString::number(ms)); };
        desktop.mount_table = (scratch_ / "mounts").string();
        desktop.sysfs = (scratch_ / "sys").string();
        return desktop;
    }

    // What reached the endpoint before a marker sent now (the endpoint handles its messages in order).
    static std::vector<suite_test::ReceivedCopyData> CopiesBefore(EndpointThread& peer) {
        bus::SendCopyData(peer.Handle(), kMarker, bus::IPC_COPYDATA_TAG, {});
        std::vector<suite_test::ReceivedCopyData> copies = peer.CopyDatas();
        EXPECT_FALSE(copies.empty());
        if (!copies.empty()) {
            EXPECT_EQ(copies.back().w_param, kMarker);
            copies.pop_back();
        }
        return copies;
    }

    x11::WindowId PeerWindow(const char* window_class, const char* title) {
        x11::WindowInfo info;
        info.class_name = window_class;
        info.title = title;
        info.visible = true;
        info.geometry = info.frame = x11::Rect{100, 100, 500, 400};
        return windows_->Add(info);
    }

    suite_test::ScopedBusDir bus_dir_;
    ScratchFolder scratch_{"navcmd"};
    TNavForm* left_ = nullptr;
    TNavForm* right_ = nullptr;
    std::vector<QString> asked_;
    QString open_answer_;
    QString folder_answer_ = QStringLiteral("/media/teacher/STICK");
    int mic_answer_ = 1;
    int ask_answer_ = common::mrYes;
};

TEST(LiveStartJson, HasTheTwelveMembersInOrderWithEscapedStringsAndThePictureCappedAt1080p) {
    LiveStartRequest request{QStringLiteral("/media/教师/\"课\"\\1"), 3840, 2160, 2, QStringLiteral("TEACH2")};
    EXPECT_EQ(LiveStartJson(request),
              QStringLiteral("{\"liveStatus\":\"1\",\"OsVer\":\"10\",\"Url\":\"\",\"Dir\":\"/media/教师/\\\"课\\\"\\\\1\","
                             "\"Width\":\"1920\",\"Height\":\"1080\",\"Fps\":\"10\",\"Gob\":\"9\",\"Mic\":\"2\","
                             "\"MicVol\":\"100\",\"SysVol\":\"100\",\"Device\":\"TEACH2\"}"));
    struct Case {
        int width, height;
        const char* sent;
    };
    for (const Case& c : {Case{3840, 2160, "\"Width\":\"1920\",\"Height\":\"1080\""},
                          Case{1280, 1024, "\"Width\":\"1280\",\"Height\":\"1024\""},
                          Case{1080, 1920, "\"Width\":\"1080\",\"Height\":\"1080\""}}) {
        request.MonitorWidth = c.width;
        request.MonitorHeight = c.height;
        EXPECT_TRUE(LiveStartJson(request).contains(QString::fromLatin1(c.sent))) << c.width << " x " << c.height;
    }
}

TEST(SendCopyText, ATextThatDoesNotFitItsBufferWithItsTerminatorIsNotSent) {
    suite_test::ScopedBusDir bus_dir;
    EndpointThread skylo(kSkyloFormClass, kSkyloFormCaption);
    struct Case {
        int length, buffer;
        bool sent;
    };
    for (const Case& c : {Case{4095, kLiveStartBufferBytes, true}, Case{4096, kLiveStartBufferBytes, false},
                          Case{511, kDeviceNameBufferBytes, true}, Case{512, kDeviceNameBufferBytes, false}}) {
        const std::size_t before = skylo.CopyDatas().size();
        EXPECT_EQ(SendCopyText(skylo.Handle(), SKYLO_COPY_LIVE_DEVICE, QString(c.length, QLatin1Char('x')), c.buffer),
                  c.sent)
            << c.length;
        const auto copies = skylo.CopyDatas();
        ASSERT_EQ(copies.size(), before + (c.sent ? 1 : 0)) << c.length;
        if (c.sent) {
            EXPECT_EQ(copies.back().dw_data, bus::IPC_COPYDATA_TAG);
            EXPECT_EQ(copies.back().bytes.size(), static_cast<std::size_t>(2 * c.length));  // no terminator
        }
    }
}

TEST_F(NavCommandsTest, RecordFollowsTheButtonsStateAndSkylosAnswer) {
    struct Case {
        const char* name;
        int tag;
        bus::LRESULT live;
        QString folder;
        int mic;
        bus::WPARAM sent;  // 0: nothing
        std::vector<QString> asked;
    };
    const QString folder = QStringLiteral("/media/teacher/STICK");
    const std::vector<Case> cases = {
        {"recording: stop", 11, 1, folder, 1, SKYLO_COPY_LIVE_STOP, {}},
        {"live elsewhere: device", 7, 1, folder, 1, SKYLO_COPY_LIVE_DEVICE, {}},
        {"idle: start", 7, 0, folder, 1, SKYLO_COPY_LIVE_START, {"folder 选择目录 cover", "mic cover"}},
        {"folder cancelled", 7, 0, QString(), 1, 0, {"folder 选择目录 cover"}},
        {"microphone cancelled", 7, 0, folder, -1, 0, {"folder 选择目录 cover", "mic cover"}},
    };
    const x11::WindowId skylo_window = PeerWindow(kSkyloFormClass, kSkyloFormCaption);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndpointThread skylo(kSkyloFormClass, "", suite_test::EndpointReplies{{}, c.live});
        asked_.clear();
        folder_answer_ = c.folder;
        mic_answer_ = c.mic;
        left_->RecordImg.Tag = c.tag;
        const std::size_t placements = windows_->placements().size();
        left_->RecordImgClick();
        EXPECT_EQ(asked_, c.asked);
        const auto copies = CopiesBefore(skylo);
        ASSERT_EQ(copies.size(), c.sent != 0 ? 1u : 0u);
        if (c.sent == 0) {
            continue;
        }
        EXPECT_EQ(copies[0].w_param, c.sent);
        EXPECT_EQ(copies[0].dw_data, bus::IPC_COPYDATA_TAG);
        if (c.sent == SKYLO_COPY_LIVE_START) {
            EXPECT_EQ(copies[0].Text(), LiveStartJson({folder, 1600, 1080, 1, QStringLiteral("TEACH1")}));
        } else {
            EXPECT_EQ(copies[0].Text(), QStringLiteral("TEACH1"));
        }
        // Stopping leaves Skylo's form where it is; the other commands put it on this screen first.
        const auto placed = windows_->placements();
        if (c.tag == 11) {
            EXPECT_EQ(placed.size(), placements);
        } else {
            ASSERT_GT(placed.size(), placements);
            EXPECT_EQ(placed.back().window, skylo_window);
            EXPECT_EQ(placed.back().placement,
                      (x11::Placement{x11::Rect{0, 0, 1600, 1080}, x11::Stacking::Topmost, false, true}));
        }
    }
}

TEST_F(NavCommandsTest, WithoutSkyloRecordAndTheTimerDoNothing) {
    left_->RecordImg.Tag = 11;
    left_->RecordImgClick();
    left_->Timer1Timer();
    EXPECT_EQ(left_->RecordImg.Tag, 11);
    EXPECT_TRUE(asked_.empty());
    EXPECT_TRUE(windows_->placements().empty());
}

TEST_F(NavCommandsTest, TheTimerShowsRecordingOnlyWhileSkyloIsLiveWithItsFormOnTheBarsScreen) {
    struct Case {
        const char* name;
        bus::LRESULT live;
        int form_left;  // -1: Skylo's form has no window here
        int left_tag, right_tag;
    };
    const x11::WindowId browser = PeerWindow(kMainBrowserFormClass, "MainBrowserForm");
    x11::WindowId form = 0;
    for (const Case& c : {Case{"live on the left", 1, 0, 11, 7}, Case{"live on the right", 1, 1600, 7, 11},
                          Case{"idle", 0, 1600, 7, 7}, Case{"beside both screens", 1, 200, 7, 7},
                          Case{"no form window", 1, -1, 7, 7}}) {
        SCOPED_TRACE(c.name);
        EndpointThread skylo(kSkyloFormClass, "", suite_test::EndpointReplies{{}, c.live});
        if (form != 0) {
            windows_->Remove(form);
            form = 0;
        }
        if (c.form_left >= 0) {
            form = PeerWindow(kSkyloFormClass, kSkyloFormCaption);
            windows_->Update(form, [&](x11::WindowInfo& info) {
                info.frame = info.geometry = x11::Rect{c.form_left, 0, c.form_left + 400, 300};
            });
        }
        left_->Timer1Timer();
        right_->Timer1Timer();
        EXPECT_EQ(left_->RecordImg.Tag, c.left_tag);
        EXPECT_EQ(right_->RecordImg.Tag, c.right_tag);
        EXPECT_EQ(right_->RecordImg.Picture, common::NavBtnBmps[static_cast<std::size_t>(2 * c.right_tag)]);
        // QorRoom's classroom browser is kept on top, without moving or activating it.
        const auto placed = windows_->placements();
        ASSERT_FALSE(placed.empty());
        EXPECT_EQ(placed.back().window, browser);
        EXPECT_EQ(placed.back().placement, (x11::Placement{std::nullopt, x11::Stacking::Topmost, false, false}));
    }
}

TEST_F(NavCommandsTest, AnImageShowsItsPressedPictureAndAReleaseOnItClicksIt) {
    const auto at = [this](const TNavImage& image) {
        return QPointF(image.Bounds.center()) + QPointF(TNavForm::kSurfaceMargin, TNavForm::kSurfaceMargin);
    };
    const auto send = [this](QEvent::Type type, QPointF point) {
        QMouseEvent event(type, point, left_->mapToGlobal(point), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(left_, &event);
    };
    send(QEvent::MouseButtonPress, at(left_->ExitImg));
    EXPECT_EQ(left_->ExitImg.Picture, common::NavBtnBmps[5]);
    EXPECT_EQ(left_->PressX, 0.0);  // the strip saw nothing
    send(QEvent::MouseButtonRelease, at(left_->ExitImg));
    EXPECT_EQ(left_->ExitImg.Picture, common::NavBtnBmps[4]);
    EXPECT_EQ(asked_, (std::vector<QString>{QStringLiteral("confirm 确定要退出双屏系统？")}));
    // Released beside it: no click.
    send(QEvent::MouseButtonPress, at(left_->LayoutImg));
    send(QEvent::MouseButtonRelease, at(left_->AboutImg));
    EXPECT_EQ(LeftContainer->MaxWins, 1);
    send(QEvent::MouseButtonPress, at(left_->LayoutImg));
    send(QEvent::MouseButtonRelease, at(left_->LayoutImg));
    EXPECT_EQ(LeftContainer->MaxWins, 4);
    // Without team access or QorRoom's program their buttons take no press.
    EXPECT_EQ(left_->ImageAt(left_->TeamImg.Bounds.center()), nullptr);
    EXPECT_EQ(left_->ImageAt(left_->RoomImg.Bounds.center()), nullptr);
    EXPECT_EQ(left_->ImageAt(left_->AirImg.Bounds.center()), &left_->AirImg);
}

TEST_F(NavCommandsTest, SimpleModeHidesTheFourPeerButtonsAndClosesTheirGap) {
    common::SysConfig->IsSimple = true;
    common::SysConfig->HasTeam = common::SysConfig->RoomExists = true;
    TNavForm simple(nullptr, LeftContainer.get());
    common::SysConfig->IsSimple = false;
    TNavForm full(nullptr, LeftContainer.get());
    for (TNavForm* bar : {&simple, &full}) {
        bar->Timer1.stop();
        bar->SlideTimer.stop();
    }
    for (TNavImage TNavForm::*image : {&TNavForm::RoomImg, &TNavForm::TeamImg, &TNavForm::AirImg, &TNavForm::RecordImg}) {
        EXPECT_FALSE((simple.*image).Visible);
        EXPECT_TRUE((full.*image).Visible);
        EXPECT_TRUE((full.*image).Enabled);
    }
    const int narrower = full.width() - simple.width();
    // Both keep their distance to the right end, closer by the hidden buttons' 134.
    EXPECT_EQ(simple.OpenImg.Bounds.left(), full.OpenImg.Bounds.left() - narrower + 134);
    EXPECT_EQ(simple.RightImg.Bounds.left(), full.RightImg.Bounds.left() - narrower + 134);
    EXPECT_EQ(simple.BoardImg.Bounds.left(), full.BoardImg.Bounds.left() - narrower);
    EXPECT_EQ(full.BoardImg.Bounds.right() + 1, full.width() - 2 * TNavForm::kSurfaceMargin - 49);
}

TEST_F(NavCommandsTest, TheMirroringButtonAsksSkyloForANewCodeWithoutPayload) {
    left_->AirImgClick();  // no Skylo: nothing to send to
    EndpointThread skylo(kSkyloFormClass, kSkyloFormCaption);
    left_->AirImgClick();
    const auto copies = CopiesBefore(skylo);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].w_param, SKYLO_COPY_NEW_CODE);
    EXPECT_TRUE(copies[0].bytes.empty());
}

TEST_F(NavCommandsTest, TheAboutBoxIsCentredOnTheBarsWorkArea) {
    right_->AboutImgClick();
    ASSERT_NE(common::AboutForm, nullptr);
    const QSize size = common::AboutForm->size();
    EXPECT_EQ(common::AboutForm->pos(), QPoint(1600 + (1600 - size.width()) / 2, (1080 - size.height()) / 2));
    delete common::AboutForm;
}

TEST_F(NavCommandsTest, LayoutTogglesBetweenOneAndFourAndAnyOtherCountBecomesOne) {
    left_->LayoutImgClick();
    EXPECT_EQ(LeftContainer->MaxWins, 4);
    EXPECT_EQ(left_->LayoutImg.Picture, common::NavBtnBmps[1]);
    left_->LayoutImgClick();
    EXPECT_EQ(LeftContainer->MaxWins, 1);
    EXPECT_EQ(left_->LayoutImg.Picture, common::NavBtnBmps[0]);
    LeftContainer->MaxWins = 3;
    left_->LayoutImgClick();
    EXPECT_EQ(LeftContainer->MaxWins, 1);
}

TEST_F(NavCommandsTest, FindQorRoomGivesNothingOnNoAndAfterTenMisses) {
    ask_answer_ = common::mrNo;
    EXPECT_EQ(FindQorRoom(true, left_->Desktop), bus::kNoWindow);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0], QStringLiteral("ask Lumora互动教学程序未启动，可能是出现错误后退出了。\n是否要启动互动教学程序？"));

    asked_.clear();
    ask_answer_ = common::mrYes;
    EXPECT_EQ(FindQorRoom(true, left_->Desktop), bus::kNoWindow);
    std::vector<QString> expected = {asked_.front(), QStringLiteral("start room")};
    expected.insert(expected.end(), 10, QStringLiteral("pause 300"));
    EXPECT_EQ(asked_, expected);

    asked_.clear();
    EXPECT_EQ(FindQorRoom(false, left_->Desktop), bus::kNoWindow);
    EndpointThread room(kRoomFormClass, kRoomFormCaption);
    EXPECT_EQ(FindQorRoom(true, left_->Desktop), room.Handle());
    EXPECT_TRUE(asked_.empty());
}

TEST_F(NavCommandsTest, AQorRoomThatNeverAnswersTheShowCommandLetsTheClickReturn) {
    std::promise<bus::HWND> registered;
    std::mutex mutex;
    std::condition_variable released;
    bool done = false;
    // Its endpoint is registered but its thread never handles a message: a hung QorRoom.
    std::thread hung([&] {
        bus::Endpoint endpoint(kRoomFormClass, kRoomFormCaption);
        registered.set_value(endpoint.Handle());
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return done; });
    });
    registered.get_future().wait();
    const x11::WindowId room_window = PeerWindow(kRoomFormClass, kRoomFormCaption);
    right_->Desktop.room_show_timeout_ms = 300;
    QElapsedTimer clock;
    clock.start();
    right_->RoomImgClick();
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(asked_.empty());
    const auto placed = windows_->placements();
    ASSERT_FALSE(placed.empty());
    EXPECT_EQ(placed.back().window, room_window);
    EXPECT_EQ(placed.back().placement,
              (x11::Placement{x11::Rect{1600, 0, 3200, 1080}, x11::Stacking::Topmost, true, true}));
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    released.notify_all();
    hung.join();
}

TEST_F(NavCommandsTest, TheGroupScreenButtonsOfBothBarsShareOneDialogCentredOnTheLastClickedScreen) {
    screen::TeamServerState& state = screen::ProgramTeamServerState();
    ASSERT_EQ(state.ScreenForm(), nullptr);
    left_->TeamImgClick();
    screen::TScreenForm* dialog = state.ScreenForm();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), left_);
    right_->TeamImgClick();
    EXPECT_EQ(state.ScreenForm(), dialog);
    const QWidgetList widgets = QApplication::allWidgets();
    EXPECT_EQ(std::count_if(widgets.begin(), widgets.end(),
                            [](const QWidget* widget) { return widget->objectName() == "ScreenForm"; }),
              1);
    EXPECT_EQ(dialog->pos(), QPoint(1600 + (1600 - dialog->width()) / 2, (1080 - dialog->height()) / 2));
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(NavCommandsTest, TheOpenDialogStartsOnTheFirstRemovableDriveElseOnTheDesktop) {
    std::filesystem::create_directories(scratch_ / "sys" / "block" / "sdb" / "sdb1");
    std::ofstream(scratch_ / "sys" / "block" / "sdb" / "removable") << "1\n";
    std::ofstream(scratch_ / "sys" / "block" / "sdb" / "sdb1" / "partition") << "1\n";
    std::ofstream(scratch_ / "mounts") << "/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 /media/teacher/STICK vfat rw 0 0\n";
    left_->OpenImgClick();
    std::filesystem::remove(scratch_ / "mounts");
    left_->OpenImgClick();
    EXPECT_EQ(asked_, (std::vector<QString>{
                          QStringLiteral("open /media/teacher/STICK"),
                          "open " + QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)}));
    // Cancelled: nothing opened, no stamp.
    EXPECT_EQ(common::LeftOpenTime, 0);
}

// The real dialogs, answered from inside their loops. A dialog still open after its answer is answered
// again until it closes.
void AnswerDialog(const std::function<void(QFileDialog&)>& answer) {
    struct Answered {
        bool once = false;
        QPointer<QFileDialog> dialog;  // null again once the dialog is gone
    };
    auto* watch = new QTimer;
    watch->setInterval(20);
    auto answered = std::make_shared<Answered>();
    QObject::connect(watch, &QTimer::timeout, [watch, answer, answered] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (answered->once && (answered->dialog == nullptr || !answered->dialog->isVisible())) {
            watch->stop();
            watch->deleteLater();
            return;
        }
        if (dialog != nullptr && (!answered->once || dialog == answered->dialog)) {
            answered->once = true;
            answered->dialog = dialog;
            answer(*dialog);
        }
    });
    watch->start();
}

TEST(NavDialogs, TheOpenDialogListsEveryFileUnderItsLabelAndTheFolderDialogHasItsTitle) {
    ScratchFolder folder("dialogs");
    std::ofstream(folder / "README") << "no dot\n";
    const NavDesktop desktop = RealNavDesktop();
    QStringList filters;
    AnswerDialog([&](QFileDialog& dialog) {
        filters = dialog.nameFilters();
        // selectFile leaves the name field alone while it has the focus, which it gets as soon as the
        // dialog is active: without the focus the field takes the name, whether or not the list shows it yet.
        if (QWidget* focused = dialog.focusWidget()) {
            focused->clearFocus();
        }
        dialog.selectFile(QString::fromStdString((folder / "README").string()));
        static_cast<QDialog&>(dialog).accept();
    });
    EXPECT_EQ(desktop.open_file(nullptr, QString::fromStdString(folder.path().string())),
              QString::fromStdString((folder / "README").string()));
    EXPECT_EQ(filters, QStringList{QStringLiteral("All files(*.*) (*)")});

    QString title;
    AnswerDialog([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        dialog.reject();
    });
    EXPECT_EQ(desktop.choose_folder(QStringLiteral("选择目录"), nullptr), QString());
    EXPECT_EQ(title, QStringLiteral("选择目录"));
}

TEST(BrowseForFolder, DropsATrailingSlashButKeepsTheRoot) {
    struct Case {
        const char* chosen;
        const char* returned;
    };
    for (const Case& c : {Case{"/media/teacher/STICK/", "/media/teacher/STICK"}, Case{"/", "/"},
                          Case{"/home/teacher", "/home/teacher"}, Case{"", ""}}) {
        EXPECT_EQ(WithoutTrailingSlash(QString::fromLatin1(c.chosen)), QString::fromLatin1(c.returned)) << c.chosen;
    }
}

TEST_F(NavCommandsTest, AnOpenedDocumentStartsInItsFolderWithItsProcessKeptAndTheScreensStamp) {
    suite_test::XdgTestHandler handler;
    const std::filesystem::path document = handler.MakeDocument("lesson.txt");
    open_answer_ = QString::fromStdString(document.string());
    const std::int64_t before = common::NowMs();
    right_->OpenImgClick();
    const auto opened = suite_test::XdgTestHandler::WaitOpened(document);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->folder, handler.Documents().string());
    {
        std::lock_guard lock(common::OpenStateLock);
        ASSERT_EQ(common::Processes.size(), 1u);
        EXPECT_EQ(common::Processes.begin()->first, static_cast<std::uint32_t>(opened->pid));
        EXPECT_GE(common::RightOpenTime, before);
        EXPECT_EQ(common::LeftOpenTime, 0);
    }
    std::static_pointer_cast<platform::process::ProcessHandle>(common::Processes.begin()->second)->Terminate();

    // A file without an application: no process, but the stamp is taken all the same.
    open_answer_ = QString::fromStdString((handler.Documents() / "gone.txt").string());
    left_->OpenImgClick();
    std::lock_guard lock(common::OpenStateLock);
    EXPECT_EQ(common::Processes.size(), 1u);
    EXPECT_GE(common::LeftOpenTime, before);
}

}  // namespace
}  // namespace kv
