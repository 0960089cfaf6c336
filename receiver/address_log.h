#ifndef RECEIVER_ADDRESS_LOG_H
#define RECEIVER_ADDRESS_LOG_H
/* The log lines a new connection gives for its two addresses. */

#include "receiver/logger.h"

#ifdef __cplusplus
extern "C" {
#endif

/* "_Local: a.b.c.d" / "Local: xxxx:...": label "Local" or "Remote", 4 or 16 bytes; level 6. */
void address_log(logger_t* logger, const char* label, const unsigned char* bytes, int length);

#ifdef __cplusplus
}
#endif

#endif
