#include "receiver/AddressText.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "receiver/receiver.h"

namespace receiver {

std::u16string AddressTextOf(const unsigned char* a, int length) {
    char text[64] = {};
    if (a && length == 4) {
        std::snprintf(text, sizeof text, "%u.%u.%u.%u", a[0], a[1], a[2], a[3]);
    } else if (a && length == 16) {
        char* p = text;
        for (int i = 0; i < 16; i += 2) {
            p += std::snprintf(p, sizeof text - static_cast<size_t>(p - text), i ? ":%02x%02x" : "%02x%02x", a[i],
                               a[i + 1]);
        }
    }
    return std::u16string(text, text + std::strlen(text));
}

std::u16string AddressText(const void* connection) {
    if (!connection) {
        return {};
    }
    int32_t kind = 0;
    std::memcpy(&kind, connection, sizeof kind);
    if (kind == RECEIVER_CONNECTION_RAOP) {
        const auto* c = static_cast<const raop_connection_t*>(connection);
        return AddressTextOf(c->remote, c->remotelen);
    }
    if (kind == RECEIVER_CONNECTION_AIRPLAY) {
        const auto* c = static_cast<const airplay_connection_t*>(connection);
        return AddressTextOf(c->remote, c->remotelen);
    }
    return {};
}

}  // namespace receiver
