#pragma once
// The comma-delimited list text of "dispayIds": items joined by ",", an item with a blank or control
// character, a comma or a double quote written in double quotes with inner quotes doubled.

#include <QString>
#include <QStringList>

namespace common {

// Joins items; a list whose only item is empty gives "\"\"".
QString JoinDelimitedText(const QStringList& items);
// Splits a text: blanks and control characters (codes 1 to 32) around items are skipped and, outside
// quotes, end an item; a comma ends an item, two in a row give an empty one, a final comma adds one.
QStringList SplitDelimitedText(const QString& text);

}  // namespace common
