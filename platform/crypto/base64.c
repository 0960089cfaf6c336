/* Standard Base64 written without "=" and read with or without it. */
#include <stdlib.h>
#include <string.h>

#include "platform/crypto/Crypto.h"

struct base64_s {
    int unused;
};

static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

base64_t* base64_init(const char* custom_alphabet, int use_padding, int skip_spaces) {
    if (custom_alphabet != NULL || use_padding || skip_spaces) {
        return NULL;
    }
    return calloc(1, sizeof(base64_t));
}

void base64_destroy(base64_t* base64) {
    free(base64);
}

int base64_encode(const base64_t* base64, char* output, const unsigned char* bytes, int count) {
    (void)base64;
    int written = 0;
    for (int i = 0; i < count; i += 3) {
        const int left = count - i;
        const unsigned int group = ((unsigned int)bytes[i] << 16) | (left > 1 ? (unsigned int)bytes[i + 1] << 8 : 0) |
                                   (left > 2 ? bytes[i + 2] : 0);
        output[written++] = alphabet[(group >> 18) & 63];
        output[written++] = alphabet[(group >> 12) & 63];
        if (left > 1) {
            output[written++] = alphabet[(group >> 6) & 63];
        }
        if (left > 2) {
            output[written++] = alphabet[group & 63];
        }
    }
    output[written] = '\0';
    return written;
}

static int value_of(char c) {
    const char* found = c != '\0' ? strchr(alphabet, c) : NULL;
    return found != NULL ? (int)(found - alphabet) : -1;
}

int base64_decode(const base64_t* base64, unsigned char** output, const char* text, int length) {
    (void)base64;
    *output = NULL;
    if (text == NULL || length < 0) {
        return -1;
    }
    while (length > 0 && text[length - 1] == '=') {
        length--;
    }
    if (length % 4 == 1) {
        return -1;
    }
    unsigned char* bytes = malloc((size_t)length * 3 / 4 + 1);
    if (bytes == NULL) {
        return -1;
    }
    int count = 0;
    unsigned int group = 0;
    for (int i = 0; i < length; i++) {
        const int value = value_of(text[i]);
        if (value < 0) {
            free(bytes);
            return -1;
        }
        group = (group << 6) | (unsigned int)value;
        if (i % 4 == 3) {
            bytes[count++] = (unsigned char)(group >> 16);
            bytes[count++] = (unsigned char)(group >> 8);
            bytes[count++] = (unsigned char)group;
            group = 0;
        }
    }
    if (length % 4 == 2) {
        bytes[count++] = (unsigned char)(group >> 4);
    } else if (length % 4 == 3) {
        bytes[count++] = (unsigned char)(group >> 10);
        bytes[count++] = (unsigned char)(group >> 2);
    }
    *output = bytes;
    return count;
}
