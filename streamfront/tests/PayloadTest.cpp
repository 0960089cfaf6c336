#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonDocument>

#include "PushTargetCases.h"
#include "streamfront/CommandPayload.h"
#include "streamfront/LiveStartCommand.h"
#include "streamfront/PushTargets.h"
#include "streamfront/VersionRule.h"

namespace streamfront {
namespace {

std::vector<std::uint8_t> Bytes(const QString& text, bool odd_byte = false) {
    std::vector<std::uint8_t> bytes;
    for (QChar unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit.unicode() & 0xff));
        bytes.push_back(static_cast<std::uint8_t>(unit.unicode() >> 8));
    }
    if (odd_byte)
        bytes.push_back(0x41);
    return bytes;
}

TEST(Utf16Payload, TakesWholeCodeUnitsAndIgnoresAnOddLastByte) {
    EXPECT_EQ(Utf16Payload(Bytes(QStringLiteral("投屏A"))), QStringLiteral("投屏A"));
    EXPECT_EQ(Utf16Payload(Bytes(QStringLiteral("AB"), true)), QStringLiteral("AB"));
    EXPECT_EQ(Utf16Payload({}), QString());
}

TEST(PayloadValues, ConvertNumbersAndTheirTexts) {
    const QJsonObject object = ParseObject(QStringLiteral(
        R"({"n":12,"s":"12","neg":"-3","f":"6.1","fn":10,"t":"x","tn":1920,"frac":1.5,"bad":"12a","obj":{}})"));
    EXPECT_EQ(ReadInt(object["n"], "n"), 12);
    EXPECT_EQ(ReadInt(object["s"], "s"), 12);
    EXPECT_EQ(ReadInt(object["neg"], "neg"), -3);
    EXPECT_FLOAT_EQ(ReadFloat(object["f"], "f"), 6.1f);
    EXPECT_FLOAT_EQ(ReadFloat(object["fn"], "fn"), 10.0f);
    EXPECT_EQ(ReadText(object["t"], "t"), QStringLiteral("x"));
    EXPECT_EQ(ReadText(object["tn"], "tn"), QStringLiteral("1920"));
    EXPECT_EQ(ReadText(object["frac"], "frac"), QStringLiteral("1.5"));
    EXPECT_THROW(ReadInt(object["frac"], "frac"), PayloadError);
    EXPECT_THROW(ReadInt(object["bad"], "bad"), PayloadError);
    EXPECT_THROW(ReadText(object["obj"], "obj"), PayloadError);
    EXPECT_THROW(Require(object, "missing"), PayloadError);
}

TEST(PayloadValues, ShapesThatDoNotParseAreRefused) {
    EXPECT_THROW(ParseObject(QStringLiteral("[1]")), PayloadError);
    EXPECT_THROW(ParseArray(QStringLiteral("{}")), PayloadError);
    EXPECT_THROW(ParseObject(QStringLiteral("{\"a\":")), PayloadError);
    EXPECT_THROW(ParseArray(QString()), PayloadError);
}

const char* const kLiveStartAsStrings =
    R"({"liveStatus":"3","OsVer":"10","Url":"rtmp://127.0.0.1/live/a","Dir":"/rec","Width":"1920",)"
    R"("Height":"1080","Fps":"25","Gob":"50","Mic":"0","MicVol":"80","SysVol":"120"})";
const char* const kLiveStartAsNumbers =
    R"({"OsVer":10,"Url":"rtmp://127.0.0.1/live/a","Dir":"/rec","Width":1920,"Height":1080,"Fps":25,)"
    R"("Gob":50,"Mic":0,"MicVol":80,"SysVol":120})";

TEST(ParseLiveStart, StringsAndNumbersGiveTheSameRequest) {
    const LiveStartRequest strings = ParseLiveStart(QString::fromUtf8(kLiveStartAsStrings));
    const LiveStartRequest numbers = ParseLiveStart(QString::fromUtf8(kLiveStartAsNumbers));
    EXPECT_EQ(strings.args, numbers.args);
    EXPECT_EQ(strings.dir, numbers.dir);
    EXPECT_EQ(strings.mic_index, numbers.mic_index);
    EXPECT_FLOAT_EQ(strings.args.os_version, 10.0f);
    EXPECT_EQ(strings.args.device, "");
    EXPECT_EQ(strings.args.url, "rtmp://127.0.0.1/live/a");
    EXPECT_EQ(strings.dir, QStringLiteral("/rec"));
    EXPECT_EQ(strings.args.width, 1920);
    EXPECT_EQ(strings.args.height, 1080);
    EXPECT_EQ(strings.args.fps, 25);
    EXPECT_EQ(strings.args.gop, 50);
    EXPECT_EQ(strings.args.mic_volume, 80);
    EXPECT_EQ(strings.args.sys_volume, 120);  // the pusher caps volumes, not the endpoint
}

TEST(ParseLiveStart, EveryKeyButDeviceIsRequired) {
    for (const char* key :
         {"OsVer", "Url", "Dir", "Width", "Height", "Fps", "Gob", "Mic", "MicVol", "SysVol"}) {
        QJsonObject object = ParseObject(QString::fromUtf8(kLiveStartAsNumbers));
        object.remove(QLatin1String(key));
        const QString payload = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
        EXPECT_THROW(ParseLiveStart(payload), PayloadError) << key;
    }
    QJsonObject with_device = ParseObject(QString::fromUtf8(kLiveStartAsNumbers));
    with_device["Device"] = QStringLiteral("TEACH2");
    EXPECT_EQ(ParseLiveStart(QString::fromUtf8(QJsonDocument(with_device).toJson())).args.device, "TEACH2");
}

TEST(RecordingPath, JoinsFolderAndLocalMinute) {
    const QDateTime time(QDate(2024, 3, 7), QTime(9, 5, 59));
    EXPECT_EQ(RecordingPath(QStringLiteral("/home/t/rec"), time),
              QStringLiteral("/home/t/rec/2024_03_07_09_05.flv"));
    // The folder is used as it is.
    EXPECT_EQ(RecordingPath(QStringLiteral("/rec/"), time), QStringLiteral("/rec//2024_03_07_09_05.flv"));
}

TEST(ParsePushTargets, SplitsTargetsFromTheDisplayDevice) {
    for (const testing::PushTargetCase& c : testing::kPushTargetCases) {
        const PushTargets targets = ParsePushTargets(QString::fromUtf8(c.payload));
        EXPECT_EQ(targets.device, c.device) << c.payload;
        EXPECT_EQ(targets.urls, c.urls) << c.payload;
    }
    EXPECT_THROW(ParsePushTargets(QStringLiteral(R"(["a",{}])")), PayloadError);
    EXPECT_THROW(ParsePushTargets(QStringLiteral(R"({"a":1})")), PayloadError);
}

TEST(VersionRule, DxgiFromEightPointOne) {
    EXPECT_TRUE(UseDxgiPusher());
    EXPECT_TRUE(UseDxgiPusher(10.0f));
    EXPECT_TRUE(UseDxgiPusher(8.1f));
    EXPECT_FALSE(UseDxgiPusher(6.3f));  // what Windows 8.1 reports
    EXPECT_FALSE(UseDxgiPusher(6.1f));
}

}  // namespace
}  // namespace streamfront
