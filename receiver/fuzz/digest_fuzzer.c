/* digest_is_valid over arbitrary "Authorization" values. */
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "receiver/digest.h"

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    char* value = malloc(size + 1);
    if (value == NULL) {
        return 0;
    }
    memcpy(value, data, size);
    value[size] = '\0';
    digest_is_valid("raop", "secret", "0123456789abcdef0123456789abcdef", "ANNOUNCE", "rtsp://10.0.0.1/1", value);
    free(value);
    return 0;
}
