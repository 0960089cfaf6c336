#pragma once
// Kelvane's hidden main form: its construction prepares the machine (virtual monitor, extended desktop,
// settings, two teaching displays, pictures), shows the station form and starts the scan thread; its close
// handler ends the companions, and its destruction puts the machine back. It is never shown, but its bus
// endpoint ("FMTKvMainForm", "KvMainForm") exists for the whole run: QorRoom and Skylo look for it.

#include <QWidget>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>

#include "Kv/KvDesktop.h"
#include "platform/displays/Displays.h"
#include "platform/vdisplay/SoftwareDevice.h"
#include "platform/x11/Windows.h"

namespace platform::bus {
class Endpoint;
}
namespace screen {
class TTeamDm;
}

namespace kv {

class TReturnForm;
class TStationForm;
class TScanThread;

// The software display device NvVMonitor; empty unless start-up created it.
extern std::unique_ptr<platform::vdisplay::SoftwareDevice> VirtualMonitorDevice;
// The presentation slide-show window the latest scan pass met; 0 when none. It is asked to close at exit.
extern std::atomic<platform::x11::WindowId> SlideShowWin;

class TKvMainForm : public QWidget {
  public:
    // The start-up sequence. Throws common::Exception("启动驱动失败") when the virtual monitor does not come.
    explicit TKvMainForm(KvDesktop desktop, QWidget* owner = nullptr);
    ~TKvMainForm() override;

    bool CanShow() const { return false; }
    void setVisible(bool visible) override;

    // The exit sequence; false when it is abandoned (QorRoom did not agree in time).
    bool FormClose();
    void StartQorRoom();
    // One scan pass (the window scanner), run on the scan thread.
    void ScanFun(std::stop_token stop);

    // Start-up asked the application to end (first-run dialog cancelled, too few teaching displays).
    bool Terminated() const { return terminated_; }
    // The scan thread has run the start step.
    bool Started() const;
    screen::TTeamDm* Team() const { return team_dm_.get(); }

    // The topology read at start; 0 when it could not be read.
    std::uint32_t SavedTopology = 0;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void CreateVirtualMonitor();
    void ExtendDesktop();
    bool LoadSettings();
    void StartStep();
    void Pause(int times, int ms);

    KvDesktop desktop_;
    std::unique_ptr<platform::bus::Endpoint> endpoint_;
    std::optional<platform::displays::DisplayLayout> saved_layout_;
    bool terminated_ = false;
    std::unique_ptr<TStationForm> station_form_;
    std::unique_ptr<TReturnForm> return_form_;
    std::unique_ptr<screen::TTeamDm> team_dm_;
    std::unique_ptr<TScanThread> scan_thread_;  // last: it ends first
};

extern TKvMainForm* KvMainForm;

}  // namespace kv
