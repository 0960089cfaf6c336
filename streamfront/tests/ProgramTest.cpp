// The Skylo program as other programs meet it: started as a helper process on a private bus.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "EndpointThread.h"
#include "FakeRoom.h"
#include "PulseTestServer.h"
#include "RecordingEndpoint.h"
#include "ScopedBusDir.h"
#include "Waiting.h"
#include "platform/bus/Bus.h"
#include "platform/process/Process.h"
#include "platform/process/ProgramFiles.h"
#include "streamfront/SkyloCommands.h"

namespace streamfront {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using suite_test::RecordingEndpoint;

constexpr int kExitTimeoutMs = 10000;

class SkyloProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        folder_ =
            fs::temp_directory_path() / ("skylo-program-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // Skylo closes without a host program; a team program's window keeps it running.
        team_.emplace("FMTTeamMainForm", "TeamMainForm");
    }

    void TearDown() override {
        for (platform::process::ProcessHandle& child : running_)
            child.Terminate();
        fs::remove_all(folder_);
    }

    static platform::process::ProcessHandle Start(const fs::path& program,
                                                  const std::vector<std::string>& args) {
        std::optional<platform::process::ProcessHandle> child =
            platform::process::Start(program, program.parent_path(), args);
        EXPECT_TRUE(child.has_value()) << program;
        return child ? std::move(*child) : platform::process::ProcessHandle();
    }

    // Serves this thread's endpoints until the child ends; its exit status, or nothing after the time-out.
    static std::optional<int> ServeUntilExit(platform::process::ProcessHandle& child) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(kExitTimeoutMs);
        while (Clock::now() < deadline) {
            platform::bus::ProcessMessages(10);
            if (std::optional<int> status = child.Wait(0))
                return status;
        }
        return std::nullopt;
    }

    static bool WaitFor(const std::function<bool()>& condition) {
        return suite_test::WaitUntil(condition, kExitTimeoutMs);
    }

    static platform::bus::HWND SkyloWindow() {
        return platform::bus::FindWindow(kSkyloFormClass, kSkyloFormCaption);
    }

    // A copy of Skylo in its own folder, beside a fake Orvel that leaves a mark when it runs.
    fs::path SkyloBesideFakeOrvel(bool with_orvel) {
        const fs::path skylo = folder_ / "Skylo";
        fs::copy_file(SKYLO_BINARY, skylo);
        if (with_orvel) {
            const fs::path orvel = folder_ / *platform::process::LinuxFileName("Orvel.exe");
            std::ofstream(orvel) << "#!/bin/sh\necho started > \"$(dirname \"$0\")/orvel-started\"\n";
            fs::permissions(orvel, fs::perms::owner_all);
        }
        return skylo;
    }

    suite_test::ScopedBusDir bus_dir_;
    std::optional<suite_test::EndpointThread> team_;
    fs::path folder_;
    std::vector<platform::process::ProcessHandle> running_;
};

TEST_F(SkyloProgram, SecondStartHandsOverOnlyAnExactPro) {
    const platform::bus::NamedMutex first_instance = platform::bus::CreateMutex("WM_VENTA_SKYLO");
    ASSERT_TRUE(first_instance.IsHeld());
    struct Case {
        std::vector<std::string> args;
        std::size_t copies;
    };
    const Case cases[] = {
        {{}, 0},      {{"/PRO"}, 0}, {{"/Pro"}, 0},      {{"/pro2"}, 0},
        {{"pro"}, 0}, {{"/pro"}, 1}, {{"/pro", "x"}, 1},
    };
    for (const Case& c : cases) {
        const std::string name = c.args.empty() ? "(none)" : c.args[0];
        RecordingEndpoint running(kSkyloFormClass, kSkyloFormCaption);
        platform::process::ProcessHandle second = Start(SKYLO_BINARY, c.args);
        EXPECT_EQ(ServeUntilExit(second), 0) << name;
        const std::vector<suite_test::ReceivedCopyData> received = running.CopyDatas();
        ASSERT_EQ(received.size(), c.copies) << name;
        for (const suite_test::ReceivedCopyData& copy : received) {
            EXPECT_EQ(copy.w_param, SKYLO_COPY_NEW_CODE);
            EXPECT_EQ(copy.dw_data, platform::bus::IPC_COPYDATA_TAG);
            EXPECT_TRUE(copy.bytes.empty());
        }
    }
}

TEST_F(SkyloProgram, SecondStartWithProEndsWhenTheRunningOneDoesNotAnswer) {
    const platform::bus::NamedMutex first_instance = platform::bus::CreateMutex("WM_VENTA_SKYLO");
    ASSERT_TRUE(first_instance.IsHeld());
    {
        // No window at all.
        platform::process::ProcessHandle second = Start(SKYLO_BINARY, {"/pro"});
        EXPECT_EQ(second.Wait(kExitTimeoutMs), 0);
    }
    // A window that never answers: this thread does not serve it.
    RecordingEndpoint running(kSkyloFormClass, kSkyloFormCaption);
    platform::process::ProcessHandle second = Start(SKYLO_BINARY, {"/pro"});
    EXPECT_EQ(second.Wait(kExitTimeoutMs), 0);
}

TEST_F(SkyloProgram, ProStartsOrvelOnlyWhileItsWindowIsAbsent) {
    const fs::path skylo = SkyloBesideFakeOrvel(true);
    const fs::path mark = folder_ / "orvel-started";
    {
        RecordingEndpoint orvel("FMTNavMainForm", "NavMainForm");
        running_.push_back(Start(skylo, {"/pro"}));
        ASSERT_TRUE(WaitFor([] { return SkyloWindow() != platform::bus::kNoWindow; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(fs::exists(mark));
        running_.back().Terminate();
    }
    ASSERT_TRUE(WaitFor([] { return SkyloWindow() == platform::bus::kNoWindow; }));

    running_.push_back(Start(skylo, {}));  // without "/pro" Orvel is not started either
    ASSERT_TRUE(WaitFor([] { return SkyloWindow() != platform::bus::kNoWindow; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(fs::exists(mark));
    running_.back().Terminate();
    ASSERT_TRUE(WaitFor([] { return SkyloWindow() == platform::bus::kNoWindow; }));

    running_.push_back(Start(skylo, {"/pro"}));
    EXPECT_TRUE(WaitFor([&] { return fs::exists(mark); }));
    EXPECT_TRUE(WaitFor([] { return SkyloWindow() != platform::bus::kNoWindow; }));
}

TEST_F(SkyloProgram, ProWithoutOrvelStartsNormally) {
    const fs::path skylo = SkyloBesideFakeOrvel(false);
    running_.push_back(Start(skylo, {"/pro"}));
    EXPECT_TRUE(WaitFor([] { return SkyloWindow() != platform::bus::kNoWindow; }));
    EXPECT_TRUE(running_.back().IsRunning());
}

TEST_F(SkyloProgram, EndsAtTheFirstSlowTickWithoutHostAndOnceTheLastHostGoes) {
    team_.reset();
    const auto started = Clock::now();
    // Kept with the others, so a Skylo that does not end is ended with the case.
    running_.push_back(Start(SKYLO_BINARY, {}));
    EXPECT_EQ(running_.back().Wait(kExitTimeoutMs), 0);
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(5));

    std::optional<suite_test::EndpointThread> orvel(std::in_place, "FMTNavMainForm", "NavMainForm");
    running_.push_back(Start(SKYLO_BINARY, {}));
    ASSERT_TRUE(WaitFor([] { return SkyloWindow() != platform::bus::kNoWindow; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // two slow ticks
    ASSERT_TRUE(running_.back().IsRunning());
    orvel.reset();
    EXPECT_EQ(running_.back().Wait(3000), 0);
}

// Skylo's streams on the sound server, as pactl lists them.
std::string SinkInputs() {
    std::string text;
    if (FILE* pipe = popen("pactl list sink-inputs 2>/dev/null", "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

TEST_F(SkyloProgram, BackgroundMusicPlaysOnAndOn) {
    suite_test::PulseTestServer pulse;
    ASSERT_TRUE(pulse.IsRunning()) << pulse.Error();
    const fs::path skylo = SkyloBesideFakeOrvel(false);
    fs::copy_file(fs::path(SKYLO_BINARY).parent_path() / "bkg.mp3", folder_ / "bkg.mp3");
    running_.push_back(Start(skylo, {}));
    const auto playing = [] { return SinkInputs().find("Skylo") != std::string::npos; };
    ASSERT_TRUE(WaitFor(playing)) << SinkInputs();
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));  // past the file's three seconds
    EXPECT_TRUE(WaitFor(playing)) << SinkInputs();
    EXPECT_TRUE(running_.back().IsRunning());
}

TEST_F(SkyloProgram, TheLessonPollStopsARecordingOnlyWhileQorRoomRunsWithoutKelvane) {
    suite_test::PulseTestServer pulse;
    ASSERT_TRUE(pulse.IsRunning()) << pulse.Error();
    running_.push_back(Start(SKYLO_BINARY, {}));
    ASSERT_TRUE(WaitFor([] { return SkyloWindow() != platform::bus::kNoWindow; }));
    const platform::bus::HWND skylo = SkyloWindow();
    const auto is_live = [skylo] {
        return platform::bus::SendMessageTimeout(skylo, WM_SKYLO_CMD, SKYLO_CMD_QUERY_LIVE, 0, 3000) == 1;
    };
    struct Case {
        const char* name;
        int answer;
        int delay_ms;
        bool serving;
        bool kill_room;
        bool kelvane;
        bool stops;
    };
    const Case cases[] = {
        {"answers 0", 0, 0, true, false, false, true},    {"no answer", 1, 0, false, false, false, true},
        {"answers late", 1, 400, true, false, false, true}, {"answers 1", 1, 0, true, false, false, false},
        {"answers 2", 2, 0, true, false, false, false},   {"room killed", 0, 0, true, true, false, false},
        {"kelvane runs", 0, 0, false, false, true, false},
    };
    for (const Case& c : cases) {
        // A folder each: recordings are named by the second they start in.
        const fs::path dir = folder_ / c.name;
        fs::create_directories(dir);
        const QString start =
            QStringLiteral(R"({"liveStatus":"2","OsVer":"10","Url":"","Dir":"%1","Width":"320",)"
                           R"("Height":"240","Fps":"10","Gob":"9","Mic":"0","MicVol":"100","SysVol":"100"})")
                .arg(QString::fromStdString(dir.string()));
        std::optional<testing::FakeRoom> room(std::in_place, 1);
        ASSERT_EQ(platform::bus::SendCopyData(skylo, SKYLO_COPY_LIVE_START, platform::bus::IPC_COPYDATA_TAG,
                                              suite_test::Utf16Bytes(start), 3000),
                  1)
            << c.name;
        ASSERT_TRUE(WaitFor(is_live)) << c.name << (running_.back().IsRunning() ? "" : ", Skylo ended");
        std::optional<suite_test::EndpointThread> kelvane;
        if (c.kelvane)
            kelvane.emplace("FMTKvMainForm", "KvMainForm");
        if (c.kill_room) {
            // Gone before it could answer a poll with the case's answer (0 would stop the recording).
            room.reset();
        } else {
            room->answer = c.answer;
            room->delay_ms = c.delay_ms;
            room->serving = c.serving;
        }
        if (c.stops) {
            EXPECT_TRUE(suite_test::WaitUntil([&] { return !is_live(); }, 3000)) << c.name;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            EXPECT_TRUE(is_live()) << c.name;
        }
        room.reset();
        platform::bus::SendCopyData(skylo, SKYLO_COPY_LIVE_STOP, platform::bus::IPC_COPYDATA_TAG, {}, 3000);
        ASSERT_TRUE(suite_test::WaitUntil([&] { return !is_live(); }, 10000)) << c.name;
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the stopped pusher tears down
    }
}

TEST_F(SkyloProgram, RunningSkyloAnswersAndReportsToQorRoom) {
    running_.push_back(Start(SKYLO_BINARY, {}));
    ASSERT_TRUE(WaitFor([] { return SkyloWindow() != platform::bus::kNoWindow; }));
    const platform::bus::HWND skylo = SkyloWindow();
    EXPECT_EQ(platform::bus::SendMessageTimeout(skylo, WM_SKYLO_CMD, SKYLO_CMD_PROJECTION_STATUS, 1), 1);
    EXPECT_EQ(platform::bus::SendMessageTimeout(skylo, WM_SKYLO_CMD, SKYLO_CMD_QUERY_LIVE, 0), 0);

    RecordingEndpoint room("FMTRoomMainForm", "RoomMainForm");
    EXPECT_EQ(
        platform::bus::SendCopyData(skylo, SKYLO_COPY_LIVE_STOP, platform::bus::IPC_COPYDATA_TAG, {}, 3000),
        1);
    const std::vector<suite_test::ReceivedCopyData> received = room.CopyDatas();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].w_param, 8u);
    EXPECT_EQ(received[0].Text(), QStringLiteral(R"({"Type":"2","Code":"0","Msg":""})"));

    // A second start while this one runs ends at once.
    platform::process::ProcessHandle second = Start(SKYLO_BINARY, {});
    EXPECT_EQ(second.Wait(kExitTimeoutMs), 0);
}

}  // namespace
}  // namespace streamfront
