#pragma once
// Whether XML 1.0 can carry a text at all (not even character references can hold most control characters).

#include <QString>

namespace common {

bool IsXmlText(const QString& text);

}  // namespace common
