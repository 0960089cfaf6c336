#pragma once
// The framework's general exception of Kelvane's base: a text the program may show to the user (UTF-8).

#include <stdexcept>
#include <string>

#include <QString>

namespace common {

class Exception : public std::runtime_error {
  public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    explicit Exception(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromUtf8(what()); }
};

// A named picture resource that the program does not carry.
class EResNotFound : public Exception {
  public:
    using Exception::Exception;
};

}  // namespace common
