#include "shell/SysConfig.h"

#include <QFile>

#include "Common/Exception.h"
#include "Common/XmlAttributes.h"

namespace shell {

std::unique_ptr<TSysConfig> SysConfig;

namespace {

struct NumberField {
    const char* attribute;
    std::int32_t TSysConfig::*field;
};

constexpr NumberField NUMBER_FIELDS[] = {
    {"maxWidth", &TSysConfig::MaxWidth}, {"maxHeight", &TSysConfig::MaxHeight},
    {"bkg", &TSysConfig::Bkg},           {"penColor", &TSysConfig::PenColor},
    {"penWidth", &TSysConfig::PenWidth}, {"penModel", &TSysConfig::PenModel},
    {"gridType", &TSysConfig::GridType}, {"gridSize", &TSysConfig::GridSize},
};

}  // namespace

TSysConfig::TSysConfig(const QString& path) {
    QFile file(path);
    if (!file.exists()) {
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw common::Exception(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    }
    ReadXml(file.readAll());
}

void TSysConfig::ReadXml(const QByteArray& xml) {
    *this = TSysConfig();
    const QString file_name = QStringLiteral("Orvel.bin");
    const QXmlStreamAttributes attributes = common::ReadRootAttributes(xml, file_name);
    AutoEnter = attributes.value(QStringLiteral("autoEnter")) == QLatin1String("true");
    UpgradeUrl = attributes.value(QStringLiteral("upgradeUrl")).toString();
    for (const NumberField& number : NUMBER_FIELDS) {
        common::ReadIntAttribute(attributes, number.attribute, this->*number.field, file_name);
    }
}

}  // namespace shell
