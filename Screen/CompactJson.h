#pragma once
// The compact JSON the group-screen server hands to Skylo: no white space, characters beyond ASCII as
// themselves, and the quote, the backslash, the solidus and the control characters escaped.

#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

namespace screen {

// A quoted JSON string.
QString CompactJsonString(const QString& text);
// An array of items that are JSON texts already; "[]" when there are none.
QString CompactJsonArray(const QStringList& items);
// An object of string members, in the given order.
QString CompactJsonObject(const std::vector<std::pair<QString, QString>>& members);

}  // namespace screen
