#include "streamfront/SkyloForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QMessageBox>

#include "platform/log/Log.h"
#include "streamfront/CommandPayload.h"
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

void ShowExceptionBox(const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Critical, QCoreApplication::applicationName(), text);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

TSkyloForm::TSkyloForm(SkyloEngines& engines, ExceptionDisplay show_exception, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint),
      engines_(engines),
      show_exception_(std::move(show_exception)) {
    setObjectName(QStringLiteral("SkyloForm"));
    setWindowTitle(QString::fromLatin1(kSkyloFormCaption));
    resize(800, 520);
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
