#include "subprocess/JsHandler.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QXmlStreamReader>
#include <span>

#include "platform/x11/Keys.h"
#include "room/CaptureDevices.h"
#include "room/RoomCommands.h"
#include "room/Utils.h"
#include "streamfront/SkyloCommands.h"
#include "subprocess/FolderDialog.h"
#include "subprocess/LocalIp.h"
#include "subprocess/ScreenShotForm.h"
#include "subprocess/Screenshot.h"
#include "subprocess/SendKey.h"
#include "subprocess/SlideShowWindow.h"

namespace subprocess {

namespace bus = platform::bus;

namespace {

constexpr const char* kNavFormClass = "FMTNavMainForm";
constexpr const char* kNavFormCaption = "NavMainForm";
constexpr const char* kPageWindowClass = "FMTMainBrowserForm";
constexpr int kPageTurnForward = 2;

// The root's "roomIp" attribute, also when empty; nothing when the file is missing, malformed or has none.
std::optional<QString> RoomIpOfSettings(const QString& path, bool& readable) {
    readable = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QXmlStreamReader reader(&file);
    std::optional<QString> room_ip;
    bool at_root = true;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && at_root) {
            at_root = false;
            if (reader.attributes().hasAttribute(QStringLiteral("roomIp")))
                room_ip = reader.attributes().value(QStringLiteral("roomIp")).toString();
        }
    }
    if (reader.hasError() || at_root)
        return std::nullopt;
    readable = true;
    return room_ip;
}

QString JsonStrings(const QStringList& texts) {
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
}

bus::HWND RoomForm() {
    return bus::FindWindow(room::kRoomFormClass, room::kRoomFormCaption);
}

void SendRoomCommand(bus::WPARAM command, bus::LPARAM value) {
    if (const bus::HWND form = RoomForm(); form != bus::kNoWindow)
        bus::SendMessageTimeout(form, room::WM_ROOM_CMD, command, value);
}

}  // namespace

TJsHandler::TJsHandler(const JsHandlerOptions& options)
    : folder_dialog_(options.folder_dialog ? options.folder_dialog : FolderDialog(ShowFolderDialog)),
      hidden_form_(std::make_unique<TScreenShotForm>()) {
    const QString path =
        options.settings_path.isEmpty() ? room::GetAppPath() + QStringLiteral("Sys.bin") : options.settings_path;
    bool readable = false;
    const std::optional<QString> room_ip = RoomIpOfSettings(path, readable);
    if (!readable)
        room::DebugOutput("Sys.bin missing or unreadable; the local address serves\n");
    RoomIp = room_ip ? *room_ip : GetLocalIp(options.adapters);
}

TJsHandler::~TJsHandler() = default;
TJsHandler::TJsHandler(TJsHandler&&) noexcept = default;

QString TJsHandler::SelectDir() {
    const platform::x11::WindowId page = platform::x11::FindWindow(kPageWindowClass, "");
    if (page == 0)
        return {};
    const std::optional<QString> folder = folder_dialog_(page);
    if (!folder || folder->isEmpty())
        return {};
    return PageFolderPath(*folder);
}

QString TJsHandler::GetScreenshot(bool FullScreen) {
    return FullScreen ? FullScreenshot() : RegionScreenshot();
}

QString TJsHandler::SilentScreenshot() {
    return subprocess::SilentScreenshot();
}

void TJsHandler::OnAppStatus(std::int32_t Value) {
    const bus::HWND form = RoomForm();
    if (form == bus::kNoWindow)
        return;
    bus::SendMessageTimeout(form, room::WM_ROOM_CMD, room::ROOM_CMD_APP_STATUS, Value);
    if (const bus::HWND nav = bus::FindWindow(kNavFormClass, kNavFormCaption); nav != bus::kNoWindow)
        bus::SendMessageTimeout(nav, WM_NAV_CMD, NAV_CMD_CLASS_ONLINE, Value);
}

void TJsHandler::OnMenuSelect(int Value) {
    SendRoomCommand(room::ROOM_CMD_MENU_SELECT, Value);
}

void TJsHandler::CloseWindow() {
    SendRoomCommand(room::ROOM_CMD_CLOSE_BROWSER, 0);
}

QString TJsHandler::GetLiveInfo() {
    room::DebugOutput("GetLiveInfo()\n");
    // Two members in this order; QJsonObject would sort the keys.
    return QStringLiteral("{\"micphones\":") + JsonStrings(room::EnumAudioCaptureDevices()) +
           QStringLiteral(",\"cameras\":") + JsonStrings(room::EnumVideoCaptureDevices()) + QLatin1Char('}');
}

void TJsHandler::SetLiveInfo(const QString& Value) {
    SendText(room::kRoomFormClass, room::kRoomFormCaption, room::ROOM_COPY_SET_LIVE_INFO, Value);
}

void TJsHandler::AddBarrage(const QString& Value) {
    SendText(room::kRoomFormClass, room::kRoomFormCaption, room::ROOM_COPY_ADD_BARRAGE, Value);
}

void TJsHandler::ClearBarrage() {
    SendRoomCommand(room::ROOM_CMD_CLEAR_BARRAGE, 0);
}

void TJsHandler::AskRemind(int Value) {
    SendRoomCommand(room::ROOM_CMD_REMIND, Value);
}

QString TJsHandler::SkyloStatus(bus::WPARAM command, int Value) {
    const bus::HWND skylo = bus::FindWindow(streamfront::kSkyloFormClass, streamfront::kSkyloFormCaption);
    if (skylo == bus::kNoWindow)
        return {};
    bus::SendMessageTimeout(skylo, streamfront::WM_SKYLO_CMD, command, Value);
    return RoomIp;
}

QString TJsHandler::SetProjectionStatus(int Value) {
    return SkyloStatus(streamfront::SKYLO_CMD_PROJECTION_STATUS, Value);
}

void TJsHandler::SetStudentInfo(const QString& Value) {
    room::DebugOutput("SetStudentInfo: %s", Value.toUtf8().constData());
    SendText(streamfront::kSkyloFormClass, streamfront::kSkyloFormCaption, streamfront::SKYLO_COPY_ALLOW_LIST,
             Value);
}

QString TJsHandler::SetInternalLiveStatus(int Value) {
    return SkyloStatus(streamfront::SKYLO_CMD_INTERNAL_LIVE, Value);
}

void TJsHandler::OnCountdown(int) {}

void TJsHandler::TurnPptPage(int Value) {
    const platform::x11::WindowId show = FindSlideShowWindow();
    if (show == 0)
        return;
    SendKeyToWindow(show, Value == kPageTurnForward ? platform::x11::VK_NEXT : platform::x11::VK_PRIOR, 0);
}

void TJsHandler::SetScreenInfo(const QString& Value) {
    room::DebugOutput("SetScreenInfo: %s", Value.toUtf8().constData());
    SendText(room::kRoomFormClass, room::kRoomFormCaption, room::ROOM_COPY_LIVE_RESULT, Value);
}

void TJsHandler::ShowSignCode(const QString& Value) {
    room::DebugOutput("ShowSignCode: %s", Value.toUtf8().constData());
    SendText(room::kRoomFormClass, room::kRoomFormCaption, room::ROOM_COPY_SIGN_CODE, Value);
}

void TJsHandler::SetLang(const QString& Value) {
    room::DebugOutput("SetLang: %s", Value.toUtf8().constData());
    SendText(room::kRoomFormClass, room::kRoomFormCaption, room::ROOM_COPY_SET_LANG, Value);
}

platform::x11::WindowId TJsHandler::FindSlideShowWindow() {
    return subprocess::FindSlideShowWindow();
}

void TJsHandler::SendText(const char* class_name, const char* caption, bus::WPARAM command, const QString& text) {
    const bus::HWND window = bus::FindWindow(class_name, caption);
    if (window == bus::kNoWindow)
        return;
    if (text.size() > kMaxCopyTextUnits) {
        room::DebugOutput("text of %lld units not sent: more than one copy holds\n",
                          static_cast<long long>(text.size()));
        return;
    }
    // The bus copies the bytes now; UTF-16LE units, no terminating zero.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.utf16());
    bus::SendCopyData(window, command, bus::IPC_COPYDATA_TAG,
                      std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(text.size()) * 2));
}

QString PageFolderPath(const QString& path) {
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        return path.chopped(1);
    return path;
}

}  // namespace subprocess
