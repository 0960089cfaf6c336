#pragma once
// Orvel's hidden main form: the bus endpoint ("FMTNavMainForm", "NavMainForm") other programs send to, the
// tray icon with its menu (About, Exit), the board, the tool bar and the start-up step that starts the
// companions. Never shown.

#include <QMenu>
#include <QPoint>
#include <QSystemTrayIcon>
#include <QWidget>

#include <memory>

#include "platform/bus/Bus.h"
#include "shell/UpgradeHttp.h"

namespace shell {

// Where the tray menu pops up for a cursor at physical (x, y) on a primary display of this Scale.
QPoint TrayMenuPosition(QPoint physical_cursor, int scale);

class TNavMainForm : public QWidget {
  public:
    explicit TNavMainForm(QWidget* owner = nullptr);
    ~TNavMainForm() override;

    // The start-up step (100 ms after construction): Skylo unless its window exists, the tool bar, Vistrel
    // and QorRoom.
    void StartUpStep();
    // A tray notification: 513 / 515 activate the form's window, 516 also pops the menu up.
    void TrayNotify(platform::bus::LPARAM mouse_message);
    void AboutMiClick();
    void ExitMiClick();
    void AddTrayIcon();

    QMenu* TrayMenu() const { return tray_menu_.get(); }
    QSystemTrayIcon* TrayIcon() const { return tray_icon_.get(); }

    // The command router: the endpoint's message handler on the main thread; every message is answered 0.
    platform::bus::LRESULT WndProc(platform::bus::UINT msg, platform::bus::WPARAM w_param,
                                   platform::bus::LPARAM l_param);

  private:
    void NavCommand(platform::bus::WPARAM command, platform::bus::LPARAM argument);

    std::unique_ptr<QMenu> tray_menu_;
    std::unique_ptr<QSystemTrayIcon> tray_icon_;
    std::unique_ptr<platform::bus::Endpoint> endpoint_;
    std::unique_ptr<TUpgradeHttp> upgrade_http_;
};

}  // namespace shell
