#pragma once
// The key of a sender in the mirror screen's maps, made from a connection record's remote address.

#include <string>

namespace receiver {

// "%u.%u.%u.%u" for 4 bytes, eight groups of four lower-case hex digits for 16, else empty; records other
// than the RAOP and AirPlay connections give the empty text.
std::u16string AddressText(const void* connection);
std::u16string AddressTextOf(const unsigned char* address, int length);

}  // namespace receiver
