#pragma once
// A casting phone that was admitted, kept under its peer address with the nickname and phone of its first
// login.

#include <QString>

#include "Screen/UserBase.h"

namespace screen {

class TProjectionist : public TUserBase {
  public:
    TProjectionist(QString nickname, QString phone, QString ip)
        : Nickname(std::move(nickname)), Phone(std::move(phone)), Ip(std::move(ip)) {}

    const QString Nickname;
    const QString Phone;
    const QString Ip;
};

}  // namespace screen
