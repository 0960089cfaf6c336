#pragma once
// Kelvane's start-up on fakes: the displays (monitors and topology), a virtual monitor device that adds its
// monitor to those displays, a private bus, a program folder of its own with stand-in companions, and a
// desktop that records its boxes instead of showing them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>

#include "Common/DisplayList.h"
#include "Common/Global.h"
#include "Common/SysConfig.h"
#include "Common/Utils.h"
#include "Kv/Companions.h"
#include "Kv/KvMainForm.h"
#include "ScratchFolder.h"
#include "platform/displays/FakeDisplays.h"
#include "platform/vdisplay/SoftwareDevice.h"
#include "platform/x11/FakeWindowSystem.h"

namespace kv {

namespace displays = platform::displays;
namespace vd = platform::vdisplay;

inline displays::Monitor MonitorAt(const std::string& name, int left, bool primary = false) {
    displays::Monitor monitor;
    monitor.name = name;
    monitor.primary = primary;
    monitor.bounds = monitor.work_area = displays::Rect{left, 0, left + 1600, 1080};
    return monitor;
}

// The device adds "NvVMonitor" right of the fake's monitors and takes it away when closed.
class MonitorAddingDevices final : public vd::DeviceBackend {
  public:
    struct State {
        std::mutex mutex;
        vd::HResult create_result = vd::kSOk;
        bool report = true;
        std::vector<vd::DeviceIdentity> created;
        int open = 0;
    };

    MonitorAddingDevices(displays::FakeBackend* displays, std::vector<displays::Monitor> monitors,
                         std::shared_ptr<State> state)
        : displays_(displays), monitors_(std::move(monitors)), state_(std::move(state)) {}

    vd::HResult Create(const vd::DeviceIdentity& identity, vd::DeviceCreated on_created,
                       std::unique_ptr<vd::SoftwareDevice>& device) override {
        std::unique_lock lock(state_->mutex);
        state_->created.push_back(identity);
        if (!vd::Succeeded(state_->create_result)) {
            return state_->create_result;
        }
        ++state_->open;
        std::vector<displays::Monitor> with_device = monitors_;
        with_device.push_back(MonitorAt("NvVMonitor", 1600 * static_cast<int>(monitors_.size())));
        displays_->set_monitors(with_device);
        device = std::make_unique<Device>(*this);
        const bool report = state_->report;
        lock.unlock();
        if (report) {
            on_created(vd::kSOk, identity.instance_id);
        }
        return vd::kSOk;
    }

  private:
    struct Device final : vd::SoftwareDevice {
        explicit Device(MonitorAddingDevices& owner) : owner(owner) {}
        ~Device() override {
            std::lock_guard lock(owner.state_->mutex);
            --owner.state_->open;
            owner.displays_->set_monitors(owner.monitors_);
        }
        MonitorAddingDevices& owner;
    };

    displays::FakeBackend* displays_;
    std::vector<displays::Monitor> monitors_;
    std::shared_ptr<State> state_;
};

class KvTest : public ::testing::Test {
  protected:
    KvTest() {
        // The scan passes see fake windows only: they must never move the shared test session's windows.
        auto windows = std::make_unique<platform::x11::FakeWindowSystem>();
        windows_ = windows.get();
        platform::x11::SetWindowSystem(std::move(windows));
        ::setenv("SELVARA_BUS_DIR", bus_folder_.path().c_str(), 1);
        common::SetAppPathOverride(AppPath());
        common::AppRunning = true;
        desktop_.message_box = [this](const QString& text, const QString& caption) {
            boxes_.push_back(text + "|" + caption);
        };
        desktop_.error_dialog = [this](const QString& text) { errors_.push_back(text); };
        desktop_.first_run_dialog = [this] {
            ++first_run_dialogs_;
            if (!first_run_ok_) {
                return false;
            }
            common::SysConfig = std::make_unique<common::TSysConfig>();
            common::SysConfig->DisplayIds = display_ids_;
            return true;
        };
        desktop_.pause = [](int) { QCoreApplication::processEvents(); };
        desktop_.device_timeout = std::chrono::milliseconds(50);
    }
    ~KvTest() override {
        for (std::optional<platform::process::ProcessHandle>* started : {&SkyloExecInfo, &RoomExecInfo}) {
            if (*started) {
                (*started)->Terminate();
            }
            started->reset();
        }
        VirtualMonitorDevice.reset();
        common::SysConfig.reset();
        common::SetAppPathOverride({});
        vd::SetDeviceBackend(nullptr);
        displays::SetBackend(nullptr);
        platform::x11::SetWindowSystem(nullptr);
        ::unsetenv("SELVARA_BUS_DIR");
    }

    QString AppPath() const { return QString::fromStdString(app_folder_.path().string()) + "/"; }

    // The machine: these monitors in this topology, and the device backend that adds one more.
    void UseMachine(std::vector<displays::Monitor> monitors, std::uint32_t topology) {
        auto backend = std::make_unique<displays::FakeBackend>(monitors, topology);
        displays_ = backend.get();
        displays::SetBackend(std::move(backend));
        vd::SetDeviceBackend(std::make_unique<MonitorAddingDevices>(displays_, monitors, devices_));
        common::RefreshDisplays(nullptr);  // the display list of this machine, as at program start
        devices_->created.clear();
    }

    // "KvSys.bin" naming the teaching displays.
    void WriteSettings(std::set<QString> display_ids) {
        common::TSysConfig config;
        config.DisplayIds = std::move(display_ids);
        config.SaveToFile(AppPath() + "KvSys.bin");
    }

    // A stand-in program (Linux name of the file) that lives until it is killed.
    void AddProgram(const std::string& linux_name) {
        const std::filesystem::path path = app_folder_.path() / linux_name;
        std::ofstream(path) << "#!/bin/sh\nexec sleep 60\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }

    static bool WaitUntil(const std::function<bool()>& condition, int timeout_ms = 5000) {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > timeout_ms) {
                return false;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }

    int OpenDevices() {
        std::lock_guard lock(devices_->mutex);
        return devices_->open;
    }

    platform::x11::FakeWindowSystem* windows_ = nullptr;
    ScratchFolder bus_folder_{"kv-bus"};
    ScratchFolder app_folder_{"kv-app"};
    KvDesktop desktop_;
    std::vector<QString> boxes_;
    std::vector<QString> errors_;
    int first_run_dialogs_ = 0;
    bool first_run_ok_ = true;
    std::set<QString> display_ids_{"TEACH1", "TEACH2"};
    displays::FakeBackend* displays_ = nullptr;
    std::shared_ptr<MonitorAddingDevices::State> devices_ = std::make_shared<MonitorAddingDevices::State>();
};

}  // namespace kv
