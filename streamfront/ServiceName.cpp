#include "streamfront/ServiceName.h"

#include "streamfront/PinyinTable.h"

namespace streamfront {

namespace {

constexpr std::size_t kMaxServiceNameBytes = 15;

bool IsKeptAscii(char16_t unit) {
    return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9') ||
           unit == u'_';
}

}  // namespace

QString SanitizeServiceName(const QString& text) {
    QString sanitised;
    for (const QChar character : text) {
        const char16_t unit = character.unicode();
        if (unit >= kPinyinFirst && unit <= kPinyinLast)
            sanitised += QLatin1Char(kPinyinInitials[unit - kPinyinFirst]);
        else if (IsKeptAscii(unit))
            sanitised += character;
    }
    return sanitised;
}

std::string ServiceNameFor(const std::string& receiver_name) {
    // The sanitised name is pure ASCII, so its 8-bit form is the same in every code page.
    std::string name = "VENTA_" + SanitizeServiceName(QString::fromUtf8(receiver_name)).toStdString();
    if (name.size() > kMaxServiceNameBytes)
        name.resize(kMaxServiceNameBytes);
    return name;
}

}  // namespace streamfront
