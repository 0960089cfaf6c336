#include "room/SysConfig.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <limits>

#include "Common/Exception.h"
#include "Common/XmlText.h"
#include "room/LocalIp.h"
#include "room/Utils.h"

namespace room {

std::unique_ptr<TSysConfig> SysConfig;

namespace {

using common::Exception;

std::int64_t ParseInteger(const QString& text, std::int64_t low, std::int64_t high) {
    int at = 0;
    if (at < text.size() && (text[at] == QLatin1Char('-') || text[at] == QLatin1Char('+')))
        ++at;
    bool digits = at < text.size();
    for (int index = at; index < text.size(); ++index)
        digits = digits && text[index] >= QLatin1Char('0') && text[index] <= QLatin1Char('9');
    bool ok = false;
    const qlonglong value = digits ? text.toLongLong(&ok, 10) : 0;
    if (!ok || value < low || value > high)
        throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

QString ReaderError(const QXmlStreamReader& reader) {
    return QStringLiteral("Sys.bin is no valid XML: %1 (line %2, column %3)")
        .arg(reader.errorString())
        .arg(reader.lineNumber())
        .arg(reader.columnNumber());
}

QString Required(const QXmlStreamAttributes& attributes, const char* name) {
    const QString key = QString::fromLatin1(name);
    if (!attributes.hasAttribute(key))
        throw Exception(QStringLiteral("Sys.bin: the attribute \"%1\" is missing").arg(key));
    return attributes.value(key).toString();
}

bool TrueText(const QXmlStreamAttributes& attributes, const char* name, bool absent) {
    const QString key = QString::fromLatin1(name);
    if (!attributes.hasAttribute(key))
        return absent;
    return attributes.value(key) == QLatin1String("true");
}

std::int32_t OptionalInt(const QXmlStreamAttributes& attributes, const char* name, std::int32_t absent) {
    const QString key = QString::fromLatin1(name);
    return attributes.hasAttribute(key) ? StrToInt(attributes.value(key).toString()) : absent;
}

QString BoolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace

std::int32_t StrToInt(const QString& text) {
    return static_cast<std::int32_t>(ParseInteger(text, std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::max()));
}

std::int64_t StrToInt64(const QString& text) {
    return ParseInteger(text, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
}

TSysConfig::TSysConfig() = default;

TSysConfig::TSysConfig(const QString& path, const LocalIpSource& local_ip) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    ReadXml(file.readAll(), local_ip);
}

void TSysConfig::ReadXml(const QByteArray& xml, const LocalIpSource& local_ip) {
    const LocalIpSource address = local_ip ? local_ip : [] { return GetLocalIp(); };
    *this = TSysConfig();
    roomIp = address();

    QXmlStreamReader reader(xml);
    while (!reader.atEnd() && !reader.isStartElement())
        reader.readNext();
    if (!reader.isStartElement())
        throw Exception(reader.hasError() ? ReaderError(reader) : QStringLiteral("Sys.bin has no root element"));
    const QXmlStreamAttributes root = reader.attributes();
    std::vector<QXmlStreamAttributes> video_elements;
    int depth = 1;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (depth == 1 && reader.name() == QLatin1String("video"))
                video_elements.push_back(reader.attributes());
            ++depth;
        } else if (reader.isEndElement()) {
            --depth;
        }
    }
    if (reader.hasError())
        throw Exception(ReaderError(reader));

    host = Required(root, "host");
    title = Required(root, "title");
    school = StrToInt64(Required(root, "school"));
    roomId = StrToInt64(Required(root, "roomId"));
    if (root.hasAttribute(QStringLiteral("roomIp")))
        roomIp = root.value(QStringLiteral("roomIp")).toString();
    marginRight = StrToInt(Required(root, "marginRight"));
    marginBottom = StrToInt(Required(root, "marginBottom"));
    isCloudPwd = TrueText(root, "isCloudPwd", false);
    allowHide = TrueText(root, "allowHide", false);
    allowAnnotation = TrueText(root, "allowAnnotation", true);
    screenshotStat = OptionalInt(root, "screenshotStat", 3);
    screenMode = OptionalInt(root, "screenMode", 0);
    mic = OptionalInt(root, "mic", 0);
    camera = OptionalInt(root, "camera", 0);
    micvol = OptionalInt(root, "micvol", 100);
    capvol = OptionalInt(root, "capvol", 100);
    isAutoEnter = TrueText(root, "isAutoEnter", false);
    hasTeam = TrueText(root, "hasTeam", false);
    shadow = TrueText(root, "shadow", true);
    for (const QXmlStreamAttributes& element : video_elements)
        videos.push_back({Required(element, "name"), Required(element, "url")});

    if (!host.isEmpty() && roomIp.isEmpty()) {
        roomIp = address();
        DebugOutput("自动获取IP: %s\n", roomIp.toUtf8().constData());
    }
}

QByteArray TSysConfig::ToXml() const {
    std::vector<QString> texts = {title, host, roomIp};
    for (const TVideo& video : videos) {
        texts.push_back(video.name);
        texts.push_back(video.url);
    }
    for (const QString& text : texts)
        if (!common::IsXmlText(text))
            throw Exception(QStringLiteral("Sys.bin cannot hold the text \"%1\"").arg(text));

    QByteArray root;
    QXmlStreamWriter writer(&root);
    writer.writeStartElement(QStringLiteral("qor3"));
    writer.writeAttribute(QStringLiteral("title"), title);
    writer.writeAttribute(QStringLiteral("host"), host);
    writer.writeAttribute(QStringLiteral("school"), QString::number(school));
    writer.writeAttribute(QStringLiteral("roomId"), QString::number(roomId));
    writer.writeAttribute(QStringLiteral("roomIp"), roomIp);
    writer.writeAttribute(QStringLiteral("hasTeam"), BoolText(hasTeam));
    writer.writeAttribute(QStringLiteral("marginRight"), QString::number(marginRight));
    writer.writeAttribute(QStringLiteral("marginBottom"), QString::number(marginBottom));
    writer.writeAttribute(QStringLiteral("isCloudPwd"), BoolText(isCloudPwd));
    writer.writeAttribute(QStringLiteral("allowHide"), BoolText(allowHide));
    writer.writeAttribute(QStringLiteral("screenshotStat"), QString::number(screenshotStat));
    writer.writeAttribute(QStringLiteral("screenMode"), QString::number(screenMode));
    writer.writeAttribute(QStringLiteral("mic"), QString::number(mic));
    writer.writeAttribute(QStringLiteral("camera"), QString::number(camera));
    writer.writeAttribute(QStringLiteral("micvol"), QString::number(micvol));
    writer.writeAttribute(QStringLiteral("capvol"), QString::number(capvol));
    writer.writeAttribute(QStringLiteral("shadow"), BoolText(shadow));
    for (const TVideo& video : videos) {
        writer.writeStartElement(QStringLiteral("video"));
        writer.writeAttribute(QStringLiteral("name"), video.name);
        writer.writeAttribute(QStringLiteral("url"), video.url);
        writer.writeEndElement();
    }
    writer.writeEndElement();
    if (writer.hasError())
        throw Exception(QStringLiteral("Sys.bin could not be built"));
    // The declaration by hand: the writer's own would add an encoding.
    return "<?xml version=\"1.0\"?>\n" + root + '\n';
}

void TSysConfig::SaveToFile(const QString& path) const {
    const QByteArray xml = ToXml();
    // Written beside the old file and renamed over it, so a failed save leaves the old one whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size() || !file.commit())
        throw Exception(QStringLiteral("Cannot save %1: %2").arg(path, file.errorString()));
}

}  // namespace room
