#pragma once
// Reading the payloads of Skylo's commands: UTF-16LE text and JSON values by conversion. A value that is
// missing or does not convert throws PayloadError, which ends the command with reply 0.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace streamfront {

class PayloadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// cbData / 2 code units (an odd last byte is ignored); no terminating zero needed.
QString Utf16Payload(std::span<const std::uint8_t> bytes);

QJsonObject ParseObject(const QByteArray& json);
QJsonArray ParseArray(const QByteArray& json);
// UTF-16 JSON payloads.
QJsonObject ParseObject(const QString& json);
QJsonArray ParseArray(const QString& json);

// A JSON number, or a JSON string holding the number's decimal text.
int ReadInt(const QJsonValue& value, const char* key);
float ReadFloat(const QJsonValue& value, const char* key);
// A JSON string, or the literal text of a JSON number.
QString ReadText(const QJsonValue& value, const char* key);

// The key's value in the object; throws when it is missing.
QJsonValue Require(const QJsonObject& object, const char* key);

}  // namespace streamfront
