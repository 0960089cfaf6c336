#include "Screen/CompactJson.h"

namespace screen {

QString CompactJsonString(const QString& text) {
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted += u'"';
    for (const QChar c : text) {
        switch (c.unicode()) {
            case u'"':
                quoted += QStringLiteral("\\\"");
                break;
            case u'\\':
                quoted += QStringLiteral("\\\\");
                break;
            case u'/':
                quoted += QStringLiteral("\\/");
                break;
            case u'\b':
                quoted += QStringLiteral("\\b");
                break;
            case u'\t':
                quoted += QStringLiteral("\\t");
                break;
            case u'\n':
                quoted += QStringLiteral("\\n");
                break;
            case u'\f':
                quoted += QStringLiteral("\\f");
                break;
            case u'\r':
                quoted += QStringLiteral("\\r");
                break;
            default:
                // Other control characters would make the text unreadable to a standard parser.
                if (c.unicode() < 0x20) {
                    quoted += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
                } else {
                    quoted += c;
                }
        }
    }
    quoted += u'"';
    return quoted;
}

QString CompactJsonArray(const QStringList& items) {
    return u'[' + items.join(u',') + u']';
}

QString CompactJsonObject(const std::vector<std::pair<QString, QString>>& members) {
    QStringList texts;
    for (const auto& [key, value] : members) {
        texts << CompactJsonString(key) + u':' + CompactJsonString(value);
    }
    return u'{' + texts.join(u',') + u'}';
}

}  // namespace screen
