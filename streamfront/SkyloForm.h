#pragma once
// Skylo's main form. Its bus endpoint ("FMTSkyloForm", "SkyloForm") is the only way other programs drive
// Skylo; CustomWndProc takes WM_SKYLO_CMD and WM_COPYDATA on the main thread and replies.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>

#include "platform/bus/Bus.h"
#include "streamfront/Engines.h"
#include "streamfront/PlayerWindowWatch.h"

namespace streamfront {

struct TMessage {
    std::uint32_t Msg = 0;
    platform::bus::WPARAM WParam = 0;
    platform::bus::LPARAM LParam = 0;
    // WM_COPYDATA only: dwData and the sender's bytes, valid for the call.
    platform::bus::ULONG_PTR CopyDataTag = 0;
    std::span<const std::uint8_t> CopyData;
    platform::bus::LRESULT Result = 0;
};

// Shows the text of an exception that ended a command (the form framework's exception display).
using ExceptionDisplay = std::function<void(const QString& text)>;
// A message box that does not hold up the sender's reply.
void ShowExceptionBox(const QString& text);

class TSkyloForm : public QWidget {
  public:
    TSkyloForm(SkyloEngines& engines, ExceptionDisplay show_exception = ShowExceptionBox,
               QWidget* owner = nullptr);
    ~TSkyloForm() override;

    virtual void CustomWndProc(TMessage& message);

    // The display name the allow list gives that client address, "" when none (any thread).
    QString AllowedName(const QString& address);
    platform::bus::HWND Handle() const;
    // Unregisters the endpoint: senders find no window from here on.
    void CloseEndpoint();

    // The key window's close picture: clears the code while a host program runs, else ends Skylo.
    void CloseImageClick();
    // The key window's visibility rule, for the fast timer.
    void KeyFormTick();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void CreateEndpoint();
    platform::bus::LRESULT Command(platform::bus::WPARAM command, platform::bus::LPARAM argument);
    platform::bus::LRESULT CopyDataCommand(platform::bus::WPARAM command,
                                           std::span<const std::uint8_t> bytes);
    void LiveStart(const QString& payload);
    void LiveVolume(std::span<const std::uint8_t> bytes);
    void AllowList(const QString& payload);
    void ReceiverName(const QString& payload);
    void SetPushTargets(const QString& payload);
    void PushClear();
    void NewCode();
    platform::bus::LRESULT CheckCode(const QString& payload) const;

    SkyloEngines& engines_;
    ExceptionDisplay show_exception_;
    std::mutex AllowLock;
    std::map<QString, QString> AllowMap;
    std::unique_ptr<platform::bus::Endpoint> endpoint_;
    PlayerWindowWatch player_watch_;
};

}  // namespace streamfront
