#include "streamfront/SkyloForm.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QMessageBox>
#include <QPainter>
#include <QUrl>

#include "platform/log/Log.h"
#include "streamfront/CommandPayload.h"
#include "streamfront/CornerMarks.h"
#include "streamfront/ExeDir.h"
#include "streamfront/HostWatch.h"
#include "streamfront/KeyForm.h"
#include "streamfront/LiveResult.h"
#include "streamfront/LiveStartCommand.h"
#include "streamfront/LiveStartNotifier.h"
#include "streamfront/MicDeviceName.h"
#include "streamfront/ProjectionCode.h"
#include "streamfront/PushTargets.h"
#include "streamfront/ScreenSize.h"
#include "streamfront/SkyloCommands.h"
#include "streamfront/VersionRule.h"

namespace streamfront {

using platform::bus::LPARAM;
using platform::bus::LRESULT;
using platform::bus::WPARAM;

std::uint64_t PaintCount = 0;

namespace {

constexpr int kTimer1IntervalMs = 10;
constexpr int kTimer2IntervalMs = 1000;
const QColor kMarkRed = QColor::fromRgba(0xFFFF0000);
const QColor kMarkNone = QColor::fromRgba(0x00FFFFFF);

void ShowMusicWarningBox(const QString& text) {
    QMessageBox::warning(nullptr, QCoreApplication::applicationName(), text, QMessageBox::Ok);
}

}  // namespace

void ShowExceptionBox(const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Critical, QCoreApplication::applicationName(), text);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

TSkyloForm::TSkyloForm(SkyloEngines& engines, ExceptionDisplay show_exception, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus),
      MusicFile(QString::fromStdString(GetExeDir()) + QStringLiteral("bkg.mp3")),
      ShowMusicWarning(ShowMusicWarningBox),
      engines_(engines),
      show_exception_(std::move(show_exception)) {
    setObjectName(QStringLiteral("SkyloForm"));
    setWindowTitle(QString::fromLatin1(kSkyloFormCaption));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(PrimaryDisplayBounds());
    ApplyShape();
    Timer1.setInterval(kTimer1IntervalMs);
    Timer2.setInterval(kTimer2IntervalMs);
    connect(&Timer1, &QTimer::timeout, this, &TSkyloForm::Timer1Timer);
    connect(&Timer2, &QTimer::timeout, this, &TSkyloForm::Timer2Timer);
    CreateEndpoint();
}

TSkyloForm::~TSkyloForm() {
    CloseEndpoint();
    std::lock_guard lock(AllowLock);
    AllowMap.clear();
}

void TSkyloForm::CreateEndpoint() {
    endpoint_ = std::make_unique<platform::bus::Endpoint>(kSkyloFormClass, kSkyloFormCaption);
    endpoint_->SetMessageHandler([this](std::uint32_t msg, WPARAM w_param, LPARAM l_param) {
        TMessage message;
        message.Msg = msg;
        message.WParam = w_param;
        message.LParam = l_param;
        CustomWndProc(message);
        return message.Result;
    });
    endpoint_->SetCopyDataHandler([this](WPARAM w_param, platform::bus::ULONG_PTR dw_data,
                                         std::span<const std::uint8_t> bytes) {
        TMessage message;
        message.Msg = WM_COPYDATA;
        message.WParam = w_param;
        message.CopyDataTag = dw_data;
        message.CopyData = bytes;
        CustomWndProc(message);
        return message.Result;
    });
}

void TSkyloForm::CloseEndpoint() {
    endpoint_.reset();
}

platform::bus::HWND TSkyloForm::Handle() const {
    return endpoint_ ? endpoint_->Handle() : platform::bus::kNoWindow;
}

void TSkyloForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    FormShow();
    Timer1.start();
    Timer2.start();
}

void TSkyloForm::FormShow() {
    const QSize size = CappedFirstMonitorSize();
    if (UseDxgiPusher())
        engines_.pushers->DxgiSetTargets("", {}, size.width(), size.height());
    const QString code = StartWithPro ? engines_.receiver->MakeProjectionCode() : QString();
    engines_.receiver->StartReceiver("Orvel", size.width(), size.height(), code);
}

void TSkyloForm::Timer1Timer() {
    if (!music_playing_) {
        KeepMusicPlaying();
        if (!Timer1.isActive())
            return;
    }
    KeyFormTick();
}

void TSkyloForm::KeepMusicPlaying() {
    if (!MediaPlayer1) {
        if (!QFileInfo::exists(MusicFile)) {
            // Off before the box: ticks in its modal loop must not open more boxes.
            Timer1.stop();
            ShowMusicWarning(QStringLiteral("背景音乐文件 bkg.mp3 丢失，注意不能进行直播！"));
            return;
        }
        audio_output_ = std::make_unique<QAudioOutput>();
        audio_output_->setVolume(1.0F);
        MediaPlayer1 = std::make_unique<QMediaPlayer>();
        MediaPlayer1->setAudioOutput(audio_output_.get());
        connect(MediaPlayer1.get(), &QMediaPlayer::mediaStatusChanged, this,
                [this](QMediaPlayer::MediaStatus status) {
                    if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
                        music_playing_ = false;
                });
        MediaPlayer1->setSource(QUrl::fromLocalFile(MusicFile));
    }
    // Qt's player crashes when it plays without any sound output; the music waits for one.
    if (QMediaDevices::defaultAudioOutput().isNull())
        return;
    music_playing_ = true;
    MediaPlayer1->setPosition(0);
    MediaPlayer1->play();
}

void TSkyloForm::Timer2Timer() {
    switch (WatchHosts()) {
        case HostWatchStep::CloseProgram:
            close();
            return;
        case HostWatchStep::StopLive:
            engines_.live->Stop();
            break;
        case HostWatchStep::Nothing:
            break;
    }
    FormPaint();
}

void TSkyloForm::FormPaint() {
    const std::uint64_t count = PaintCount++;
    const QColor stroke = count % 2 == 0 && engines_.live->IsLive() ? kMarkRed : kMarkNone;
    if (stroke != stroke_) {
        stroke_ = stroke;
        ApplyShape();
    }
    update();
}

void TSkyloForm::ApplyShape() {
    // No compositor: the window shows only the marks' pixels, and none while they draw nothing. A region
    // outside the window is an empty shape (an empty QRegion would clear the shape instead).
    setMask(stroke_.alpha() != 0 ? CornerMarkRegion(size()) : QRegion(-2, -2, 1, 1));
}

void TSkyloForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ApplyShape();
}

void TSkyloForm::paintEvent(QPaintEvent*) {
    if (stroke_.alpha() == 0)
        return;
    QPainter painter(this);
    painter.setPen(QPen(stroke_, kCornerMarkWidth));
    for (const QLine& line : CornerMarkLines(size()))
        painter.drawLine(line);
}

void TSkyloForm::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    QCoreApplication::quit();
}

void TSkyloForm::CustomWndProc(TMessage& message) {
    if (message.Msg != WM_SKYLO_CMD && message.Msg != WM_COPYDATA)
        return;  // nothing else reaches this window; the result stays 0
    // A command that fails replies 0, the preset result. Malformed payloads come from other programs and
    // are not the user's business; an engine's failure is shown as the form framework would.
    try {
        message.Result = message.Msg == WM_SKYLO_CMD ? Command(message.WParam, message.LParam)
                                                     : CopyDataCommand(message.WParam, message.CopyData);
    } catch (const PayloadError& error) {
        platform::log::Writef(platform::log::Level::Debug, "command %lu ignored: %s",
                              static_cast<unsigned long>(message.WParam), error.what());
    } catch (const std::exception& error) {
        show_exception_(QString::fromUtf8(error.what()));
    } catch (...) {
        show_exception_(QString());
    }
}

LRESULT TSkyloForm::Command(WPARAM command, LPARAM argument) {
    switch (command) {
        case SKYLO_CMD_PROJECTION_STATUS:
            return 1;
        case SKYLO_CMD_INTERNAL_LIVE:
            if (argument == 1) {
                engines_.rtsp->StartRtspServer();
                SendLiveResult(1, 1, QString());
            } else {
                engines_.rtsp->StopRtspServer();
                SendLiveResult(1, 0, QString());
            }
            return 1;
        case SKYLO_CMD_PUSH_CLEAR:
            PushClear();
            return 1;
        case SKYLO_CMD_QUERY_LIVE:
            return engines_.live->IsLive() ? 1 : 0;
        default:
            return 0;
    }
}

LRESULT TSkyloForm::CopyDataCommand(WPARAM command, std::span<const std::uint8_t> bytes) {
    switch (command) {
        case SKYLO_COPY_LIVE_START:
            LiveStart(Utf16Payload(bytes));
            return 1;
        case SKYLO_COPY_LIVE_STOP:
            engines_.live->Stop();
            SendLiveResult(2, 0, QString());
            return 1;
        case SKYLO_COPY_LIVE_VOLUME:
            LiveVolume(bytes);
            return 1;
        case SKYLO_COPY_ALLOW_LIST:
            AllowList(Utf16Payload(bytes));
            return 1;
        case SKYLO_COPY_RECEIVER_NAME:
            ReceiverName(Utf16Payload(bytes));
            return 1;
        case SKYLO_COPY_PUSH_TARGETS:
            SetPushTargets(Utf16Payload(bytes));
            return 1;
        case SKYLO_COPY_NEW_CODE:
            NewCode();
            return 1;
        case SKYLO_COPY_CHECK_CODE:
            return CheckCode(Utf16Payload(bytes));
        case SKYLO_COPY_LIVE_DEVICE:
            if (engines_.live->IsLive())
                engines_.live->SetDevice(Utf16Payload(bytes).toStdString());
            return 0;
        default:
            return 0;
    }
}

void TSkyloForm::LiveStart(const QString& payload) {
    LiveStartRequest request = ParseLiveStart(payload);
    if (!request.dir.isEmpty())
        request.args.record_path = RecordingPath(request.dir, QDateTime::currentDateTime()).toStdString();
    // An index that names no microphone still starts: the pusher fails on the empty name as on any unknown
    // microphone and reports it, so QorRoom never shows a lesson that does not run.
    request.args.mic_name = GetMicDeviceName(request.mic_index);
    engines_.live->Start(request.args, std::make_shared<LiveStartNotifier>());
}

void TSkyloForm::LiveVolume(std::span<const std::uint8_t> bytes) {
    const QJsonObject object = ParseObject(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    const int mic_volume = ReadInt(Require(object, "VolMic"), "VolMic");
    const int sys_volume = ReadInt(Require(object, "VolCap"), "VolCap");
    engines_.live->SetMicVolume(mic_volume);
    engines_.live->SetSysVolume(sys_volume);
}

void TSkyloForm::AllowList(const QString& payload) {
    const QJsonArray items = ParseArray(payload);
    std::lock_guard lock(AllowLock);
    for (const QJsonValue& item : items) {
        if (!item.isObject())
            throw PayloadError("allow list item is not an object");
        const QJsonObject entry = item.toObject();
        const QString address = ReadText(Require(entry, "ip"), "ip");
        const QString name = ReadText(Require(entry, "name"), "name");
        AllowMap[address] = name;
    }
}

QString TSkyloForm::AllowedName(const QString& address) {
    std::lock_guard lock(AllowLock);
    const auto found = AllowMap.find(address);
    return found == AllowMap.end() ? QString() : found->second;
}

void TSkyloForm::ReceiverName(const QString& payload) {
    const QJsonObject object = ParseObject(payload);
    const std::string name = ReadText(Require(object, "ssid"), "ssid").toStdString();
    const QSize size = CappedScreenSize();
    engines_.receiver->StartReceiver(name, size.width(), size.height(), QString());
}

void TSkyloForm::SetPushTargets(const QString& payload) {
    const PushTargets targets = ParsePushTargets(payload);
    const QSize size = CappedScreenSize();
    if (UseDxgiPusher())
        engines_.pushers->DxgiSetTargets(targets.device, targets.urls, size.width(), size.height());
    else
        engines_.pushers->DshowSetTargets(targets.urls, size.width(), size.height());
}

void TSkyloForm::PushClear() {
    if (UseDxgiPusher())
        engines_.pushers->DxgiClearTargets();
    else
        engines_.pushers->DshowClearTargets();
}

void TSkyloForm::NewCode() {
    const QString code = engines_.receiver->MakeProjectionCode();
    const QSize size = CappedScreenSize();
    engines_.receiver->StartReceiver("Orvel", size.width(), size.height(), code);
}

void TSkyloForm::CloseImageClick() {
    const bool host_runs =
        platform::bus::FindWindow("FMTNavMainForm", "NavMainForm") != platform::bus::kNoWindow ||
        platform::bus::FindWindow("FMTTeamMainForm", "TeamMainForm") != platform::bus::kNoWindow ||
        platform::bus::FindWindow("FMTKvMainForm", "KvMainForm") != platform::bus::kNoWindow;
    if (!host_runs) {
        close();
        return;
    }
    const QSize size = CappedScreenSize();
    engines_.receiver->StartReceiver("Orvel", size.width(), size.height(), QString());
}

void TSkyloForm::KeyFormTick() {
    if (KeyForm)
        UpdateKeyFormVisibility(*KeyForm, ProjectionCode, player_watch_);
}

LRESULT TSkyloForm::CheckCode(const QString& payload) const {
    // No code set: nothing matches, not even the empty text, so no phone is admitted without a code.
    if (ProjectionCode.isEmpty())
        return 0;
    return payload == ProjectionCode ? 1 : 0;
}

}  // namespace streamfront
