#include "receiver/utils.h"

#include <stdlib.h>
#include <string.h>

static void write_hex(char* out, const unsigned char* bytes, int count, const char* digits) {
    for (int i = 0; i < count; i++) {
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 15];
    }
    out[2 * count] = '\0';
}

char* utils_hex_lower(const unsigned char* bytes, int count) {
    if (count < 0 || (count > 0 && bytes == NULL)) {
        return NULL;
    }
    char* text = malloc((size_t)count * 2 + 1);
    if (text != NULL) {
        write_hex(text, bytes, count, "0123456789abcdef");
    }
    return text;
}

int utils_hex_upper(char* buffer, int capacity, const unsigned char* bytes, int count) {
    if (buffer == NULL || count < 0 || capacity <= 0 || (long)capacity < 2L * count + 1) {
        return -1;
    }
    write_hex(buffer, bytes, count, "0123456789ABCDEF");
    return 2 * count + 1;
}

void* utils_memdup(const void* bytes, size_t count) {
    if (bytes == NULL || count == 0) {
        return NULL;
    }
    void* copy = malloc(count);
    if (copy != NULL) {
        memcpy(copy, bytes, count);
    }
    return copy;
}

char* utils_strsep(char** text, const char* delimiter) {
    char* current = *text;
    if (current == NULL) {
        return NULL;
    }
    char* found = delimiter[0] != '\0' ? strstr(current, delimiter) : NULL;
    if (found == NULL) {
        *text = NULL;
    } else {
        *found = '\0';
        *text = found + strlen(delimiter);
    }
    return current;
}
