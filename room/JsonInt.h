#pragma once
// Integers in the JSON the other programs send: a JSON number or a string of decimal digits.

#include <QJsonValue>
#include <optional>

namespace room {

std::optional<int> JsonInt(const QJsonValue& value);

}  // namespace room
