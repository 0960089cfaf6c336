#pragma once
// Skylo's main form on a private bus with the real live pusher behind it, a fake QorRoom that records the
// live results, and a private sound server with one microphone: the fixture of the live endpoint tests.
// It installs test capture workers and one fake display; a derived fixture may install others.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <chrono>
#include <optional>
#include <thread>

#include "EndpointThread.h"
#include "FakeEngines.h"
#include "LiveTestSupport.h"
#include "PulseTestServer.h"
#include "ScopedBusDir.h"
#include "TestWorkers.h"
#include "Waiting.h"
#include "platform/bus/QtBus.h"
#include "platform/displays/FakeDisplays.h"
#include "streamfront/SkyloCommands.h"
#include "streamfront/SkyloForm.h"
#include "streaming/LivePusher.h"

namespace streamfront::testing {

using platform::bus::LRESULT;
using streaming::TLivePusher;
using suite_test::AsOtherProgram;
using suite_test::EndpointThread;
using suite_test::PumpUntil;
using suite_test::ReceivedCopyData;

constexpr int kClientTimeoutMs = 3000;

class LiveEndpoint : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(pulse_.IsRunning()) << pulse_.Error();
        ASSERT_TRUE(folder_.isValid());
        platform::displays::UseFakePrimaryMonitor(1600, 1080);
        fakes_.engines.live = MakeLiveControl();
        fakes_.live = nullptr;
        factory_ = std::make_shared<streaming::testing::TestWorkerFactory>(streaming::testing::WorkerPlan{});
        TLivePusher::SetWorkerFactory(factory_);
        adapter_ = std::make_unique<platform::bus::QtBusAdapter>();
        form_ = std::make_unique<TSkyloForm>(fakes_.engines, [](const QString&) {});
    }

    void TearDown() override {
        TLivePusher::Stop();
        EXPECT_TRUE(streaming::testing::WaitUntilPusherGone(30000));
        TLivePusher::SetWorkerFactory(nullptr);
        form_.reset();
        adapter_.reset();
        platform::displays::SetBackend(nullptr);
    }

    static platform::bus::HWND Skylo() {
        return platform::bus::FindWindow(kSkyloFormClass, kSkyloFormCaption);
    }

    std::optional<LRESULT> Command(platform::bus::WPARAM command) {
        return AsOtherProgram([&] {
            return platform::bus::SendMessageTimeout(Skylo(), WM_SKYLO_CMD, command, 0, kClientTimeoutMs);
        });
    }

    std::optional<LRESULT> CopyBytes(platform::bus::WPARAM command, const std::vector<std::uint8_t>& bytes) {
        return AsOtherProgram([&] {
            return platform::bus::SendCopyData(Skylo(), command, platform::bus::IPC_COPYDATA_TAG, bytes,
                                               kClientTimeoutMs);
        });
    }

    std::vector<QJsonObject> Results() const {
        std::vector<QJsonObject> results;
        for (const ReceivedCopyData& data : room_->CopyDatas()) {
            results.push_back(QJsonDocument::fromJson(data.Text().toUtf8()).object());
        }
        return results;
    }

    bool WaitForResult(const QString& code, const QString& message, int timeout_ms) {
        return PumpUntil(
            [&] {
                for (const QJsonObject& result : Results()) {
                    if (result["Type"] == "2" && result["Code"] == code && result["Msg"] == message) {
                        return true;
                    }
                }
                return false;
            },
            timeout_ms);
    }

    suite_test::ScopedBusDir bus_dir_;
    suite_test::PulseTestServer pulse_{{"CI Microphone"}};
    QTemporaryDir folder_;
    FakeEngines fakes_;
    std::shared_ptr<streaming::testing::TestWorkerFactory> factory_;
    std::unique_ptr<platform::bus::QtBusAdapter> adapter_;
    std::unique_ptr<TSkyloForm> form_;
    std::unique_ptr<EndpointThread> room_ =
        std::make_unique<EndpointThread>("FMTRoomMainForm", "RoomMainForm");
};

}  // namespace streamfront::testing
