#pragma once
// QorSubProcess's handler of the page's native calls: each becomes a message to QorRoom's room form, Skylo
// or Orvel (bus endpoints looked up at every call), or a local action. One call at a time, main thread.

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/bus/Bus.h"
#include "platform/net/Adapters.h"
#include "platform/x11/Windows.h"
#include "subprocess/AbsJsHandler.h"

namespace subprocess {

class TScreenShotForm;

// Orvel's hidden main form's command message; NAV_CMD_CLASS_ONLINE tells it the lesson state.
inline constexpr platform::bus::UINT WM_NAV_CMD = 1324;
inline constexpr platform::bus::WPARAM NAV_CMD_CLASS_ONLINE = 2;

// The most UTF-16 units one copy-data send carries (1 MiB of text).
inline constexpr qsizetype kMaxCopyTextUnits = 524288;

// The folder dialog: the chosen folder, nothing on cancel. owner is the page window.
using FolderDialog = std::function<std::optional<QString>(platform::x11::WindowId owner)>;

struct JsHandlerOptions {
    QString settings_path;                     // empty: GetAppPath() + "Sys.bin"
    platform::net::AdapterSources adapters;    // for the local address when the file names none
    FolderDialog folder_dialog;                // empty: Qt's folder dialog
};

class TJsHandler : public TAbsJsHandler {
  public:
    explicit TJsHandler(const JsHandlerOptions& options = {});
    ~TJsHandler() override;
    TJsHandler(TJsHandler&&) noexcept;

    QString SelectDir() override;
    QString GetScreenshot(bool FullScreen) override;
    QString SilentScreenshot() override;
    void OnAppStatus(std::int32_t Value) override;
    void OnMenuSelect(int Value) override;
    void CloseWindow() override;
    QString GetLiveInfo() override;
    void SetLiveInfo(const QString& Value) override;
    void AddBarrage(const QString& Value) override;
    void ClearBarrage() override;
    void AskRemind(int Value) override;
    QString SetProjectionStatus(int Value) override;
    void SetStudentInfo(const QString& Value) override;
    QString SetInternalLiveStatus(int Value) override;
    void OnCountdown(int Value) override;
    void TurnPptPage(int Value) override;
    void SetScreenInfo(const QString& Value) override;
    void ShowSignCode(const QString& Value) override;
    void SetLang(const QString& Value) override;

    static platform::x11::WindowId FindSlideShowWindow();

    const QString& roomIp() const { return RoomIp; }

  private:
    void SendText(const char* class_name, const char* caption, platform::bus::WPARAM command, const QString& text);
    QString SkyloStatus(platform::bus::WPARAM command, int Value);

    QString RoomIp;
    FolderDialog folder_dialog_;
    // The selection form made at start and never shown; each region screenshot makes its own.
    std::unique_ptr<TScreenShotForm> hidden_form_;
};

// The folder path as the page gets it: one trailing "/" removed, except from the root itself.
QString PageFolderPath(const QString& path);

}  // namespace subprocess
