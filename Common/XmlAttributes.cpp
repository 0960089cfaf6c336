#include "Common/XmlAttributes.h"

#include <QXmlStreamReader>

#include "Common/Exception.h"

namespace common {

namespace {

QString ReaderError(const QXmlStreamReader& reader, const QString& file_name) {
    return QStringLiteral("%1 is no valid XML: %2 (line %3, column %4)")
        .arg(file_name, reader.errorString())
        .arg(reader.lineNumber())
        .arg(reader.columnNumber());
}

}  // namespace

QXmlStreamAttributes ReadRootAttributes(const QByteArray& xml, const QString& file_name) {
    QXmlStreamReader reader(xml);
    while (!reader.atEnd() && !reader.isStartElement()) {
        reader.readNext();
    }
    if (!reader.isStartElement()) {
        throw Exception(reader.hasError() ? ReaderError(reader, file_name)
                                          : QStringLiteral("%1 has no root element").arg(file_name));
    }
    // A copy: the reader's views die with its next token.
    QXmlStreamAttributes attributes = reader.attributes();
    while (!reader.atEnd()) {
        reader.readNext();
    }
    if (reader.hasError()) {
        throw Exception(ReaderError(reader, file_name));
    }
    return attributes;
}

void ReadIntAttribute(const QXmlStreamAttributes& attributes, const char* name, std::int32_t& value,
                      const QString& file_name) {
    const QString attribute = QString::fromLatin1(name);
    if (!attributes.hasAttribute(attribute)) {
        return;
    }
    const QString text = attributes.value(attribute).toString();
    bool ok = false;
    const int converted = text.toInt(&ok, 10);
    if (!ok) {
        throw Exception(QStringLiteral("%1: '%2' is not a valid integer value for \"%3\"")
                            .arg(file_name, text, attribute));
    }
    value = converted;
}

}  // namespace common
