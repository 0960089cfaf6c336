#pragma once
// Base fixture of the live tests: a temporary folder, a test worker factory installed for the pusher, and
// a pusher that is stopped and gone when each test ends.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "LiveTestSupport.h"
#include "TestWorkers.h"
#include "streaming/LivePusher.h"

namespace streaming::testing {

struct StartRequest {
    std::string device = {};
    std::string url = {};
    std::string record_path = {};
    int width = 320;
    int height = 240;
    int fps = 10;
    int gop = 9;
    std::string mic_name = "CI Microphone";
    int mic_volume = 100;
    int sys_volume = 100;
};

class LiveFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        ASSERT_FALSE(TLivePusher::Exists()) << "a pusher of an earlier test is still running";
        InstallFactory(WorkerPlan{});
    }
    void TearDown() override {
        TLivePusher::Stop();
        EXPECT_TRUE(WaitUntilPusherGone(30000));
        TLivePusher::SetWorkerFactory(nullptr);
    }

    void InstallFactory(const WorkerPlan& plan) {
        factory_ = std::make_shared<TestWorkerFactory>(plan);
        TLivePusher::SetWorkerFactory(factory_);
    }
    std::shared_ptr<ReportLog> StartPusher(const StartRequest& request) {
        auto log = std::make_shared<ReportLog>();
        TLivePusher::Start(10.0f, request.device, request.url, request.record_path, request.width,
                           request.height, request.fps, request.gop, request.mic_name, request.mic_volume,
                           request.sys_volume, log);
        return log;
    }
    std::string PathIn(const std::string& name) const {
        return folder_.filePath(QString::fromStdString(name)).toStdString();
    }
    bool WaitForReports(const ReportLog& log, std::size_t count, int timeout_ms) {
        return PumpUntil([&log, count] { return log.reports().size() >= count; }, timeout_ms);
    }

    QTemporaryDir folder_;
    std::shared_ptr<TestWorkerFactory> factory_;
};

}  // namespace streaming::testing
