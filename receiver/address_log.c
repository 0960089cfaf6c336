#include "receiver/address_log.h"

void address_log(logger_t* logger, const char* label, const unsigned char* b, int length) {
    if (length == 4) {
        receiver_log(logger, LOGGER_INFO, "_%s: %d.%d.%d.%d", label, b[0], b[1], b[2], b[3]);
    } else if (length == 16) {
        receiver_log(logger, LOGGER_INFO,
                     "%s: %02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x", label, b[0], b[1],
                     b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    }
}
