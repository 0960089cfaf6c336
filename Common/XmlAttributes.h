#pragma once
// The settings files of Kelvane and Orvel ("KvSys.bin", "Orvel.bin"): XML whose root element carries the
// settings as attributes. Child elements are only read for well-formedness.

#include <QByteArray>
#include <QString>
#include <QXmlStreamAttributes>

#include <cstdint>

namespace common {

// The root element's attributes; throws Exception naming file_name for text that is no well-formed XML or
// has no root element.
QXmlStreamAttributes ReadRootAttributes(const QByteArray& xml, const QString& file_name);
// The attribute as a 32-bit decimal integer into value when it is present; throws Exception naming
// file_name when its text does not convert.
void ReadIntAttribute(const QXmlStreamAttributes& attributes, const char* name, std::int32_t& value,
                      const QString& file_name);

}  // namespace common
