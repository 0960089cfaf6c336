// Live control of Skylo: the page's live request becomes SKYLO_COPY_LIVE_START or SKYLO_COPY_LIVE_STOP, the
// live-info answer, the live result rules and Corvane.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/bus/Bus.h"
#include "platform/bus/QtBus.h"
#include "platform/log/Log.h"
#include "platform/process/ProgramFiles.h"
#include "room/CaptureDevices.h"
#include "room/DisplayList.h"
#include "room/JsonInt.h"
#include "room/RoomMainForm.h"
#include "room/SysConfig.h"
#include "room/Utils.h"
#include "streamfront/SkyloCommands.h"

namespace room {

int LiveStatus = 0;
int RecordStatus = 0;
std::optional<platform::process::ProcessHandle> CorvaneProcess;

namespace {

constexpr int kWindowLooks = 100;
constexpr int kLookPauseMs = 10;
constexpr int kSendAttempts = 3;
// The 1 MiB transfer block holds this many UTF-16 code units.
constexpr qsizetype kMaxStartTextUnits = 1048576 / 2;
constexpr int kMaxWidth = 1920;
constexpr int kMaxHeight = 1080;

const char* const kNoStreamingModule = "没有找到直播模块";
const char* const kStreamingStartFailed = "系统错误，直播模块启动失败";

platform::bus::HWND SkyloWindow() {
    return platform::bus::FindWindow("FMTSkyloForm", "");
}

QString JsonString(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString JsonStrings(const QStringList& texts) {
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
}

// Keys in the given order (QJsonObject would sort them), every value already JSON.
QString OrderedObject(const std::vector<std::pair<const char*, QString>>& members) {
    QString text = QStringLiteral("{");
    for (const auto& [key, value] : members) {
        if (text.size() > 1)
            text += QLatin1Char(',');
        text += JsonString(QString::fromLatin1(key)) + QLatin1Char(':') + value;
    }
    return text + QLatin1Char('}');
}

struct LiveRequest {
    int live_status = 0;
    int record_status = 0;
    QString live_url;
    QString record_dir;
    int microphone = 0;
    int microphone_volume = 0;
    int system_volume = 0;
};

// Nothing when the text is no object or lacks what its path reads.
std::optional<LiveRequest> ParseLiveRequest(const QString& text) {
    LiveRequest request;
    if (text.isEmpty() || text == QLatin1String("0"))
        return request;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const std::optional<int> live = JsonInt(object.value(QStringLiteral("liveStatus")));
    const std::optional<int> record = JsonInt(object.value(QStringLiteral("recordStatus")));
    if (!live || !record)
        return std::nullopt;
    request.live_status = *live;
    request.record_status = *record;
    if (request.live_status <= 0 && request.record_status <= 0)
        return request;
    const QJsonValue url = object.value(QStringLiteral("liveUrl"));
    const QJsonValue dir = object.value(QStringLiteral("recordDir"));
    const std::optional<int> microphone = JsonInt(object.value(QStringLiteral("micphone")));
    const std::optional<int> microphone_volume = JsonInt(object.value(QStringLiteral("micvol")));
    const std::optional<int> system_volume = JsonInt(object.value(QStringLiteral("sysvol")));
    if (!url.isString() || !dir.isString() || !microphone || !microphone_volume || !system_volume)
        return std::nullopt;
    request.live_url = url.toString();
    request.record_dir = dir.toString();
    request.microphone = *microphone;
    request.microphone_volume = *microphone_volume;
    request.system_volume = *system_volume;
    return request;
}

QString StartText(const LiveRequest& request) {
    const TRect bounds = GetPrimaryDisplay()->Bounds;
    const auto number = [](int value) { return JsonString(QString::number(value)); };
    return OrderedObject({
        {"liveStatus", number(request.live_status + request.record_status)},
        {"OsVer", JsonString(QStringLiteral("10"))},
        {"Url", JsonString(request.live_status >= 1 ? request.live_url : QString())},
        {"Dir", JsonString(request.record_status >= 1 ? request.record_dir : QString())},
        {"Width", number(std::min(bounds.Width(), kMaxWidth))},
        {"Height", number(std::min(bounds.Height(), kMaxHeight))},
        {"Fps", JsonString(QStringLiteral("10"))},
        {"Gob", JsonString(QStringLiteral("9"))},
        {"Mic", number(request.microphone)},
        {"MicVol", number(request.microphone_volume)},
        {"SysVol", number(request.system_volume)},
    });
}

// Skylo's window after up to a second of looking; none when it did not appear.
platform::bus::HWND AwaitSkyloWindow() {
    for (int look = 0; look < kWindowLooks; ++look) {
        if (const platform::bus::HWND window = SkyloWindow(); window != platform::bus::kNoWindow)
            return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(kLookPauseMs));
    }
    return platform::bus::kNoWindow;
}

}  // namespace

void TRoomMainForm::SetLiveInfo(const QString& text) {
    const std::optional<LiveRequest> parsed = ParseLiveRequest(text);
    if (!parsed) {
        platform::log::Writef(platform::log::Level::Debug, "live request ignored: %s", text.toUtf8().constData());
        return;
    }
    const LiveRequest& request = *parsed;
    LiveStatus = request.live_status;
    RecordStatus = request.record_status;
    const auto fail = [this](const char* message) {
        NotifyLiveStatus(2, -1, QString::fromUtf8(message));
        LiveStatus = 0;
        RecordStatus = 0;
        RepaintBar();
    };

    if (LiveStatus <= 0 && RecordStatus <= 0) {
        DebugOutput("直播结束...\n");
        if (const platform::bus::HWND window = SkyloWindow(); window != platform::bus::kNoWindow)
            platform::bus::SendCopyData(window, streamfront::SKYLO_COPY_LIVE_STOP, platform::bus::IPC_COPYDATA_TAG,
                                        {}, platform::bus::kDefaultSendTimeoutMs);
        StopCorvane();
        RepaintBar();
        return;
    }
    if (SkyloWindow() == platform::bus::kNoWindow && !StartStreamingProgram()) {
        fail(kNoStreamingModule);
        return;
    }
    const QString start = StartText(request);
    // The block is never written beyond its end.
    if (start.size() > kMaxStartTextUnits) {
        fail(kStreamingStartFailed);
        return;
    }
    const std::vector<std::uint8_t> payload = platform::bus::EncodeQString(start);
    for (int attempt = 0; attempt < kSendAttempts; ++attempt) {
        const platform::bus::HWND window = AwaitSkyloWindow();
        if (window == platform::bus::kNoWindow)
            break;
        // While this waits, the bus goes on answering what is sent to QorRoom.
        if (platform::bus::SendCopyData(window, streamfront::SKYLO_COPY_LIVE_START, platform::bus::IPC_COPYDATA_TAG,
                                        payload, platform::bus::kDefaultSendTimeoutMs))
            return;
    }
    fail(kStreamingStartFailed);
}

QString TRoomMainForm::GetLiveInfo() {
    return OrderedObject({{"micphones", JsonStrings(EnumAudioCaptureDevices())},
                          {"cameras", JsonStrings(EnumVideoCaptureDevices())},
                          {"liveStatus", QString::number(LiveStatus)}});
}

void TRoomMainForm::ApplyLiveResult(int type, int code, const QString&) {
    if (code == 0) {
        LiveStatus = 0;
        RecordStatus = 0;
        RepaintBar();
    }
    if (type == 2) {
        if (code == 1)
            StartCorvane();
        else
            StopCorvane();
    }
}

bool TRoomMainForm::StartCorvane() {
    if (platform::bus::FindWindow("FMTCvnMainForm", "") != platform::bus::kNoWindow)
        return true;
    const std::filesystem::path folder = GetAppPath().toStdString();
    if (!platform::process::ProgramExistsIn(folder, "Corvane.exe"))
        return false;
    CorvaneProcess = platform::process::Start(platform::process::ProgramPathIn(folder, "Corvane.exe"), folder);
    return CorvaneProcess && CorvaneProcess->IsValid();
}

void TRoomMainForm::StopCorvane() {
    // Only our own child, and only while it still runs: the handle never names another process.
    if (platform::bus::FindWindow("FMTCvnMainForm", "") != platform::bus::kNoWindow && CorvaneProcess &&
        CorvaneProcess->IsValid() && CorvaneProcess->IsRunning())
        CorvaneProcess->Terminate(platform::process::kTerminateExitCode);
}

}  // namespace room
