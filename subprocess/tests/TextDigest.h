#pragma once
// How the recording child writes a long argument down: its length and the SHA-1 of its UTF-16 units.

#include <QCryptographicHash>
#include <QString>

namespace subprocess::test {

inline QString TextDigest(const QString& text) {
    const QByteArray units(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return QStringLiteral("#%1:").arg(text.size()) +
           QString::fromLatin1(QCryptographicHash::hash(units, QCryptographicHash::Sha1).toHex());
}

// 524,288 units of varied Chinese characters; the pages build the same text.
inline QString LongChinese() {
    QString text;
    for (int i = 0; i < 524288; ++i)
        text += QChar(static_cast<char16_t>(0x4E00 + i % 20000));
    return text;
}

}  // namespace subprocess::test
