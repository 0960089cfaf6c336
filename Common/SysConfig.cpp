#include "Common/SysConfig.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "Common/DelimitedText.h"
#include "Common/Exception.h"
#include "Common/XmlAttributes.h"
#include "Common/XmlText.h"

namespace common {

std::unique_ptr<TSysConfig> SysConfig;

namespace {

struct NumberField {
    const char* attribute;
    std::int32_t TSysConfig::*field;
};

// The number attributes in the order the file keeps them.
constexpr NumberField NUMBER_FIELDS[] = {
    {"maxWidth", &TSysConfig::MaxWidth}, {"maxHeight", &TSysConfig::MaxHeight},
    {"bkg", &TSysConfig::Bkg},           {"penColor", &TSysConfig::PenColor},
    {"penWidth", &TSysConfig::PenWidth}, {"penModel", &TSysConfig::PenModel},
    {"gridType", &TSysConfig::GridType}, {"gridSize", &TSysConfig::GridSize},
};

}  // namespace

TSysConfig::TSysConfig() = default;

TSysConfig::TSysConfig(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Exception(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    }
    ReadXml(file.readAll());
}

TSysConfig::~TSysConfig() = default;

void TSysConfig::ReadXml(const QByteArray& xml) {
    *this = TSysConfig();
    const QString file_name = QStringLiteral("KvSys.bin");
    const QXmlStreamAttributes attributes = ReadRootAttributes(xml, file_name);

    if (!attributes.hasAttribute(QStringLiteral("dispayIds"))) {
        throw Exception(QStringLiteral("KvSys.bin: the attribute \"dispayIds\" is missing"));
    }
    const QString ids = attributes.value(QStringLiteral("dispayIds")).toString();
    if (ids != QLatin1String("0") && !ids.isEmpty()) {
        for (const QString& id : SplitDelimitedText(ids)) {
            DisplayIds.insert(id);
        }
    }
    IsSimple = attributes.value(QStringLiteral("isSimple")) == QLatin1String("true");
    HasTeam = attributes.value(QStringLiteral("hasTeam")) == QLatin1String("true");
    for (const NumberField& number : NUMBER_FIELDS) {
        ReadIntAttribute(attributes, number.attribute, this->*number.field, file_name);
    }
}

QByteArray TSysConfig::ToXml() const {
    const QStringList ids(DisplayIds.begin(), DisplayIds.end());
    for (const QString& id : ids) {
        if (!IsXmlText(id)) {
            throw Exception(QStringLiteral("KvSys.bin cannot hold the display name \"%1\"").arg(id));
        }
    }
    QByteArray root;
    QXmlStreamWriter writer(&root);
    writer.writeStartElement(QStringLiteral("kv"));
    writer.writeAttribute(QStringLiteral("dispayIds"), JoinDelimitedText(ids));
    writer.writeAttribute(QStringLiteral("isSimple"),
                          IsSimple ? QStringLiteral("true") : QStringLiteral("false"));
    writer.writeAttribute(QStringLiteral("hasTeam"),
                          HasTeam ? QStringLiteral("true") : QStringLiteral("false"));
    for (const NumberField& number : NUMBER_FIELDS) {
        writer.writeAttribute(QString::fromLatin1(number.attribute), QString::number(this->*number.field));
    }
    writer.writeEndElement();
    if (writer.hasError()) {
        throw Exception(QStringLiteral("KvSys.bin could not be built"));
    }
    // The declaration by hand: the writer's own would add an encoding.
    return "<?xml version=\"1.0\"?>\n" + root + '\n';
}

void TSysConfig::SaveToFile(const QString& path) const {
    const QByteArray xml = ToXml();
    // Written beside the old file and renamed over it, so a failed save leaves the old one intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size() || !file.commit()) {
        throw Exception(QStringLiteral("Cannot save %1: %2").arg(path, file.errorString()));
    }
}

}  // namespace common
