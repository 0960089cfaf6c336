#pragma once
// The projection code: the LAN address of the teacher's computer under one of sixteen masks, the mask's
// number first. "192.168." addresses give six decimal digits (the low 16 bits), others nine hexadecimal.

#include <QString>
#include <cstdint>
#include <ctime>
#include <optional>

#include "platform/net/Adapters.h"

namespace streamfront {

// Codes made in the same second draw the same mask. Throws "GetAdaptersInfo FAIL!" when the adapter
// list cannot be read.
QString MakeProjectionCode(std::time_t now = std::time(nullptr), const platform::net::AdapterSources& sources = {});

// The code for an address text; "" or an invalid text stands for the all-ones address.
QString ProjectionCodeFor(const QString& address_text, std::time_t now);

// The address a code carries: the low 16 bits for a six-digit code, all 32 for a nine-digit one.
std::optional<std::uint32_t> ProjectionCodeAddress(const QString& code);

}  // namespace streamfront
