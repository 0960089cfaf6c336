#include "streamfront/CommandPayload.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <cmath>
#include <limits>
#include <string>

#include "platform/bus/QtBus.h"

namespace streamfront {

namespace {

[[noreturn]] void Fail(const char* key, const char* what) {
    throw PayloadError(std::string(key) + ": " + what);
}

QJsonDocument Parse(const QByteArray& json) {
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw PayloadError("payload is not JSON: " + error.errorString().toStdString());
    return document;
}

QString NumberText(double number) {
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

}  // namespace

QString Utf16Payload(std::span<const std::uint8_t> bytes) {
    return platform::bus::DecodeQString(bytes);
}

QJsonObject ParseObject(const QByteArray& json) {
    const QJsonDocument document = Parse(json);
    if (!document.isObject())
        throw PayloadError("payload is not a JSON object");
    return document.object();
}

QJsonArray ParseArray(const QByteArray& json) {
    const QJsonDocument document = Parse(json);
    if (!document.isArray())
        throw PayloadError("payload is not a JSON array");
    return document.array();
}

QJsonObject ParseObject(const QString& json) {
    return ParseObject(json.toUtf8());
}

QJsonArray ParseArray(const QString& json) {
    return ParseArray(json.toUtf8());
}

int ReadInt(const QJsonValue& value, const char* key) {
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (number != std::trunc(number) || number < std::numeric_limits<int>::min() ||
            number > std::numeric_limits<int>::max())
            Fail(key, "not a 32-bit integer");
        return static_cast<int>(number);
    }
    if (value.isString()) {
        bool ok = false;
        const int number = value.toString().toInt(&ok);
        if (!ok)
            Fail(key, "text is not a 32-bit integer");
        return number;
    }
    Fail(key, "neither a number nor a text");
}

float ReadFloat(const QJsonValue& value, const char* key) {
    if (value.isDouble())
        return static_cast<float>(value.toDouble());
    if (value.isString()) {
        bool ok = false;
        const float number = value.toString().toFloat(&ok);
        if (!ok)
            Fail(key, "text is not a number");
        return number;
    }
    Fail(key, "neither a number nor a text");
}

QString ReadText(const QJsonValue& value, const char* key) {
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return NumberText(value.toDouble());
    Fail(key, "not a text");
}

QJsonValue Require(const QJsonObject& object, const char* key) {
    const auto found = object.constFind(QLatin1String(key));
    if (found == object.constEnd())
        Fail(key, "missing");
    return *found;
}

}  // namespace streamfront
