#include "Common/XmlText.h"

#include <QList>

namespace common {

namespace {

bool IsXmlCharacter(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

}  // namespace

bool IsXmlText(const QString& text) {
    for (char32_t c : text.toUcs4()) {
        if (!IsXmlCharacter(c)) {
            return false;
        }
    }
    return true;
}

}  // namespace common
