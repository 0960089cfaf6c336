#ifndef RECEIVER_UTILS_H
#define RECEIVER_UTILS_H
/* Byte and text helpers the receiver's modules share. */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A new text of 2 * count lower-case hex digits (malloc'd), or null. */
char* utils_hex_lower(const unsigned char* bytes, int count);
/* Upper-case hex into the buffer; 2 * count + 1, or -1 when it does not fit. */
int utils_hex_upper(char* buffer, int capacity, const unsigned char* bytes, int count);
/* A copy (malloc'd), null for null bytes or count 0. */
void* utils_memdup(const void* bytes, size_t count);
/* Returns the current text and cuts it at the first whole delimiter; *text moves past it, or to null. */
char* utils_strsep(char** text, const char* delimiter);

#ifdef __cplusplus
}
#endif

#endif
