#pragma once
// The receiver's DNS-SD service name: "VENTA_" and the receiver name reduced to ASCII letters, digits
// and "_", Chinese characters turned into their pinyin initials.

#include <QString>
#include <string>

namespace streamfront {

QString SanitizeServiceName(const QString& text);
// "VENTA_" + the sanitised name (8-bit text as the commands carry it), cut to 15 bytes.
std::string ServiceNameFor(const std::string& receiver_name);

}  // namespace streamfront
