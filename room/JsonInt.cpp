#include "room/JsonInt.h"

#include "Common/Exception.h"
#include "room/SysConfig.h"

namespace room {

std::optional<int> JsonInt(const QJsonValue& value) {
    if (value.isDouble())
        return value.toInt();
    if (!value.isString())
        return std::nullopt;
    try {
        return StrToInt(value.toString());
    } catch (const common::Exception&) {
        return std::nullopt;
    }
}

}  // namespace room
