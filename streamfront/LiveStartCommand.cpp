#include "streamfront/LiveStartCommand.h"

#include "streamfront/CommandPayload.h"

namespace streamfront {

LiveStartRequest ParseLiveStart(const QString& payload) {
    const QJsonObject object = ParseObject(payload);
    LiveStartRequest request;
    LiveStartArgs& args = request.args;
    args.os_version = ReadFloat(Require(object, "OsVer"), "OsVer");
    if (object.contains(QLatin1String("Device")))
        args.device = ReadText(object.value(QLatin1String("Device")), "Device").toStdString();
    args.url = ReadText(Require(object, "Url"), "Url").toStdString();
    request.dir = ReadText(Require(object, "Dir"), "Dir");
    args.width = ReadInt(Require(object, "Width"), "Width");
    args.height = ReadInt(Require(object, "Height"), "Height");
    args.fps = ReadInt(Require(object, "Fps"), "Fps");
    args.gop = ReadInt(Require(object, "Gob"), "Gob");
    request.mic_index = ReadInt(Require(object, "Mic"), "Mic");
    args.mic_volume = ReadInt(Require(object, "MicVol"), "MicVol");
    args.sys_volume = ReadInt(Require(object, "SysVol"), "SysVol");
    return request;
}

QString RecordingPath(const QString& dir, const QDateTime& local_time) {
    return dir + QLatin1Char('/') + local_time.toString(QStringLiteral("yyyy_MM_dd_hh_mm")) +
           QStringLiteral(".flv");
}

}  // namespace streamfront
