#pragma once
// Skylo's main form. Its bus endpoint ("FMTSkyloForm", "SkyloForm") is the only way other programs drive
// Skylo; CustomWndProc takes WM_SKYLO_CMD and WM_COPYDATA on the main thread and replies.

#include <QColor>
#include <QString>
#include <QTimer>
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

class QAudioOutput;
class QMediaPlayer;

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

    // The first show: the idle desktop pusher and the receiver (with a new code when StartWithPro).
    void FormShow();
    // Every 10 ms: keeps the background music going, then the key window's rule.
    void Timer1Timer();
    // Every second: ends Skylo without a host, stops the live pusher when QorRoom's lesson ended, repaints.
    void Timer2Timer();
    // A repaint request: counts it and picks the corner marks' colour, red on every other one while live.
    void FormPaint();
    QColor StrokeColor() const { return stroke_; }
    bool Timer1Active() const { return Timer1.isActive(); }

    // The program's first argument is "/pro"; read by FormShow.
    bool StartWithPro = false;
    // The background music: "bkg.mp3" in the program's folder.
    QString MusicFile;
    // The box for a missing music file; modal by default.
    std::function<void(const QString& text)> ShowMusicWarning;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void CreateEndpoint();
    void KeepMusicPlaying();
    void ApplyShape();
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
    QTimer Timer1;
    QTimer Timer2;
    bool shown_ = false;
    QColor stroke_ = QColor::fromRgba(0x00FFFFFF);
    std::unique_ptr<QAudioOutput> audio_output_;
    std::unique_ptr<QMediaPlayer> MediaPlayer1;
    // From the play request until the player reports the end (or fails).
    bool music_playing_ = false;
};

// Paints of the main form so far.
extern std::uint64_t PaintCount;

}  // namespace streamfront
