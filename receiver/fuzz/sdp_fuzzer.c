/* sdp_parse over arbitrary ANNOUNCE bodies. */
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "receiver/sdp.h"

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) {
        return 0;
    }
    sdp_t* sdp = sdp_parse((const char*)data, (int)size);
    const char* values[] = {sdp_get_rtpmap(sdp), sdp_get_fmtp(sdp), sdp_get_rsaaeskey(sdp), sdp_get_fpaeskey(sdp),
                            sdp_get_aesiv(sdp), sdp_get_min_latency(sdp), sdp_get_connection(sdp),
                            sdp_get_media(sdp)};
    size_t total = 0;
    for (size_t i = 0; i < sizeof values / sizeof values[0]; i++) {
        total += values[i] != NULL ? strlen(values[i]) : 0;
    }
    sdp_destroy(sdp);
    return total > size ? 1 : 0;
}
