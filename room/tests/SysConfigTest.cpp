// "Sys.bin": its format, the load's rules for absent and malformed values, and safe saving.
#include "room/SysConfig.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "Common/Exception.h"

namespace room {
namespace {

const LocalIpSource kLocal = [] { return QStringLiteral("10.9.8.7"); };

TSysConfig Load(const QString& xml) {
    TSysConfig config;
    config.ReadXml(xml.toUtf8(), kLocal);
    return config;
}

QString Root(const QString& attributes, const QString& children = {}) {
    return QStringLiteral("<?xml version=\"1.0\"?><qor3 title=\"t\" host=\"srv\" school=\"1\" roomId=\"2\" "
                          "marginRight=\"3\" marginBottom=\"4\" %1>%2</qor3>")
        .arg(attributes, children);
}

TEST(RoomSysConfig, AFirstRunFileKeepsTheAttributeOrderAndReloadsWithTheAbsentKeyValues) {
    TSysConfig config;
    config.host = QStringLiteral("srv");
    config.roomId = 12;
    config.roomIp = QStringLiteral("192.168.1.5");
    config.hasTeam = true;
    config.allowHide = true;
    QXmlStreamReader reader(config.ToXml());
    ASSERT_TRUE(reader.readNextStartElement());
    EXPECT_EQ(reader.name(), QLatin1String("qor3"));
    QStringList names;
    QStringList values;
    for (const QXmlStreamAttribute& attribute : reader.attributes()) {
        names << attribute.name().toString();
        values << attribute.value().toString();
    }
    EXPECT_EQ(names.join(','), "title,host,school,roomId,roomIp,hasTeam,marginRight,marginBottom,isCloudPwd,"
                               "allowHide,screenshotStat,screenMode,mic,camera,micvol,capvol,shadow");
    EXPECT_EQ(values.join(','), ",srv,0,12,192.168.1.5,true,0,0,false,true,0,0,0,0,0,0,true");
    EXPECT_FALSE(reader.readNextStartElement());  // no video element
    EXPECT_TRUE(config.ToXml().startsWith("<?xml version=\"1.0\"?>"));

    const TSysConfig again = Load(QString::fromUtf8(config.ToXml()));
    EXPECT_TRUE(again.allowAnnotation);
    EXPECT_FALSE(again.isAutoEnter);
    EXPECT_EQ(again.ToXml(), config.ToXml());
}

TEST(RoomSysConfig, AbsentOptionalKeysTakeTheirLoadValues) {
    const TSysConfig config = Load(Root({}));
    EXPECT_EQ(config.micvol, 100);
    EXPECT_EQ(config.capvol, 100);
    EXPECT_EQ(config.screenshotStat, 3);
    EXPECT_TRUE(config.allowAnnotation);
    EXPECT_TRUE(config.shadow);
    EXPECT_FALSE(config.isCloudPwd);
    EXPECT_FALSE(config.hasTeam);
    EXPECT_EQ(config.screenMode, 0);
    EXPECT_TRUE(config.videos.empty());
}

TEST(RoomSysConfig, RoomIpFollowsTheHost) {
    const struct {
        const char* host;
        const char* room_ip_attribute;
        const char* room_ip;
    } cases[] = {{"srv", "roomIp=\"\"", "10.9.8.7"},
                 {"", "roomIp=\"\"", ""},
                 {"", "", "10.9.8.7"},
                 {"srv", "", "10.9.8.7"},
                 {"srv", "roomIp=\"1.2.3.4\"", "1.2.3.4"}};
    for (const auto& c : cases) {
        const QString xml = QStringLiteral("<qor3 title=\"\" host=\"%1\" school=\"0\" roomId=\"0\" marginRight=\"0\" "
                                           "marginBottom=\"0\" %2/>")
                                .arg(QString::fromLatin1(c.host), QString::fromLatin1(c.room_ip_attribute));
        EXPECT_EQ(Load(xml).roomIp, QString::fromLatin1(c.room_ip)) << c.host << " " << c.room_ip_attribute;
    }
}

TEST(RoomSysConfig, BooleansAreTrueOnlyForExactlyTrue) {
    for (const char* value : {"True", "1", "yes", ""})
        EXPECT_FALSE(Load(Root(QStringLiteral("hasTeam=\"%1\"").arg(QString::fromLatin1(value)))).hasTeam) << value;
    EXPECT_TRUE(Load(Root(QStringLiteral("hasTeam=\"true\""))).hasTeam);
    EXPECT_FALSE(Load(Root(QStringLiteral("shadow=\"TRUE\""))).shadow);
}

TEST(RoomSysConfig, LoadsAnyRootSkipsOtherChildrenAndKeepsVideosInOrder) {
    const TSysConfig config = Load(QStringLiteral(
        "<?xml version=\"1.0\"?><other title=\"\" host=\"h\" school=\"4294967296\" roomId=\"-9000000000\" "
        "marginRight=\"-5\" marginBottom=\"+6\"><!-- note --><camera name=\"x\"><video name=\"deep\" url=\"d\"/>"
        "</camera>text<video name=\"A &amp; B\" url=\"rtsp://a\"/><video name=\" \" url=\"rtsp://b\"/></other>"));
    EXPECT_EQ(config.school, 4294967296LL);
    EXPECT_EQ(config.roomId, -9000000000LL);
    EXPECT_EQ(config.marginRight, -5);
    EXPECT_EQ(config.marginBottom, 6);
    EXPECT_EQ(config.videos, (std::vector<TVideo>{{QStringLiteral("A & B"), QStringLiteral("rtsp://a")},
                                                  {QStringLiteral(" "), QStringLiteral("rtsp://b")}}));
}

TEST(RoomSysConfig, MissingOrUnconvertibleValuesFailTheLoad) {
    const QString cases[] = {
        QStringLiteral("<qor3 host=\"h\" school=\"0\" roomId=\"0\" marginRight=\"0\" marginBottom=\"0\"/>"),
        QStringLiteral("<qor3 title=\"\" school=\"0\" roomId=\"0\" marginRight=\"0\" marginBottom=\"0\"/>"),
        QStringLiteral("<qor3 title=\"\" host=\"h\" roomId=\"0\" marginRight=\"0\" marginBottom=\"0\"/>"),
        QStringLiteral("<qor3 title=\"\" host=\"h\" school=\"0\" roomId=\"0\" marginBottom=\"0\"/>"),
        Root(QStringLiteral("micvol=\"loud\"")),
        Root(QStringLiteral("capvol=\"\"")),
        Root(QStringLiteral("mic=\"2147483648\"")),
        Root(QStringLiteral("camera=\" 1\"")),
        Root(QStringLiteral("screenMode=\"0x10\"")),
        Root({}, QStringLiteral("<video name=\"a\"/>")),
        Root({}, QStringLiteral("<video url=\"u\"/>")),
        QStringLiteral("<qor3 title=\"\" host=\"h\" school=\"0\" roomId=\"0\" marginRight=\"2147483648\" "
                       "marginBottom=\"0\"/>"),
        QStringLiteral("<qor3 title=\"\" host=\"h\" school=\"99999999999999999999\" roomId=\"0\" marginRight=\"0\" "
                       "marginBottom=\"0\"/>"),
        QStringLiteral("<qor3 title=\"\""),
        QStringLiteral(""),
    };
    for (const QString& xml : cases)
        EXPECT_THROW(Load(xml), common::Exception) << xml.toStdString();
}

TEST(RoomSysConfig, AFailedSaveRaisesAndLeavesTheEarlierFileWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Sys.bin"));
    TSysConfig config;
    config.host = QStringLiteral("first");
    config.SaveToFile(path);
    const TSysConfig loaded(path, kLocal);
    EXPECT_EQ(loaded.host, QStringLiteral("first"));

    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    const QByteArray before = earlier.readAll();
    earlier.close();
    config.host = QStringLiteral("srv\x01");
    EXPECT_THROW(config.SaveToFile(path), common::Exception);
    config.host = QStringLiteral("second");
    EXPECT_THROW(config.SaveToFile(dir.filePath(QStringLiteral("missing/Sys.bin"))), common::Exception);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), before);
    EXPECT_THROW(TSysConfig(dir.filePath(QStringLiteral("absent.bin")), kLocal), common::Exception);
}

TEST(RoomSysConfig, IntegerConversionIsStrictDecimal) {
    EXPECT_EQ(StrToInt(QStringLiteral("-2147483648")), INT32_MIN);
    EXPECT_EQ(StrToInt(QStringLiteral("+7")), 7);
    EXPECT_EQ(StrToInt64(QStringLiteral("9223372036854775807")), INT64_MAX);
    for (const char* text : {"", "-", "+", "1 ", "1e3", "2147483648", "--1", "٣"}) {
        try {
            StrToInt(QString::fromUtf8(text));
            ADD_FAILURE() << text;
        } catch (const common::Exception& error) {
            EXPECT_EQ(error.Message(), QStringLiteral("'%1' is not a valid integer value").arg(QString::fromUtf8(text)));
        }
    }
}

}  // namespace
}  // namespace room
