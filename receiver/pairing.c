#include "receiver/pairing.h"

#include "receiver/utils.h"

#include <stdlib.h>
#include <string.h>

pair_verify_t* pairing_new(void) {
    return calloc(1, sizeof(pair_verify_t));
}

static void wipe(void* bytes, size_t count) {
    volatile unsigned char* cursor = bytes;
    while (count-- > 0) {
        *cursor++ = 0;
    }
}

void pairing_destroy(pair_verify_t* pairing) {
    if (pairing != NULL) {
        wipe(pairing, sizeof *pairing);
        free(pairing);
    }
}

/* The first 16 bytes of SHA-512(label, secret). */
static void derive(const char* label, const unsigned char secret[32], unsigned char out[16]) {
    sha512_context context;
    unsigned char digest[64];
    sha512_init(&context);
    sha512_update(&context, (const unsigned char*)label, strlen(label));
    sha512_update(&context, secret, 32);
    sha512_final(&context, digest);
    memcpy(out, digest, 16);
    wipe(digest, sizeof digest);
}

int pairing_verify_begin(pair_verify_t* pairing, const unsigned char ed_public[32], const unsigned char ed_private[64],
                         const unsigned char* body, int length, unsigned char reply[PAIRING_VERIFY_REPLY]) {
    if (length < PAIRING_VERIFY_MIN_BODY) {
        return -1;
    }
    memcpy(pairing->ed_public, ed_public, 32);
    memcpy(pairing->ed_private, ed_private, 64);
    memcpy(pairing->peer_curve_public, body + 4, 32);
    memcpy(pairing->peer_ed_public, body + 36, 32);
    ed25519_create_seed(pairing->curve_secret);
    curve25519_donna(pairing->curve_public, pairing->curve_secret, NULL);
    curve25519_donna(pairing->shared_secret, pairing->curve_secret, pairing->peer_curve_public);

    unsigned char signed_message[64];
    unsigned char signature[64];
    memcpy(signed_message, pairing->curve_public, 32);
    memcpy(signed_message + 32, pairing->peer_curve_public, 32);
    ed25519_sign(signature, signed_message, sizeof signed_message, pairing->ed_public, pairing->ed_private);

    derive("Pair-Verify-AES-Key", pairing->shared_secret, pairing->aes_key);
    derive("Pair-Verify-AES-IV", pairing->shared_secret, pairing->aes_counter);
    memset(pairing->aes_keystream, 0, sizeof pairing->aes_keystream);
    pairing->aes_position = 0;
    rcrypto_AES_set_encrypt_key(pairing->aes_key, 128, &pairing->aes_schedule);
    new_AES_ctr128_encrypt(signature, signature, sizeof signature, &pairing->aes_schedule, pairing->aes_counter,
                           pairing->aes_keystream, &pairing->aes_position);

    memcpy(reply, pairing->curve_public, 32);
    memcpy(reply + 32, signature, 64);
    return 0;
}

static int all_zero(const unsigned char* bytes, size_t count) {
    unsigned char seen = 0;
    for (size_t i = 0; i < count; i++) {
        seen |= bytes[i];
    }
    return seen == 0;
}

int pairing_verify_finish(pair_verify_t* pairing, const unsigned char* body, int length) {
    if (length < PAIRING_VERIFY_MIN_BODY) {
        return 0;
    }
    unsigned char signature[64];
    memcpy(signature, body + 4, 64);
    new_AES_ctr128_encrypt(signature, signature, sizeof signature, &pairing->aes_schedule, pairing->aes_counter,
                           pairing->aes_keystream, &pairing->aes_position);
    unsigned char signed_message[64];
    memcpy(signed_message, pairing->peer_curve_public, 32);
    memcpy(signed_message + 32, pairing->curve_public, 32);
    /* A low-order peer key leaves a zero secret, which anyone could compute: never a success. */
    return !all_zero(pairing->shared_secret, 32) &&
           ed25519_verify(signature, signed_message, sizeof signed_message, pairing->peer_ed_public);
}

pairing_result_t pairing_handle_verify(pair_verify_t* pairing, const unsigned char ed_public[32],
                                       const unsigned char ed_private[64], const unsigned char* body, int length,
                                       unsigned char reply[PAIRING_VERIFY_REPLY]) {
    if (body == NULL || length < PAIRING_VERIFY_MIN_BODY) {
        return PAIRING_SHORT_BODY;
    }
    if (body[0] == 1) {
        pairing_verify_begin(pairing, ed_public, ed_private, body, length, reply);
        return PAIRING_STEP1_REPLY;
    }
    if (pairing_verify_finish(pairing, body, length)) {
        return PAIRING_VERIFIED;
    }
    wipe(pairing, sizeof *pairing);
    return PAIRING_FAILED;
}

pairing_result_t pairing_answer_verify(pair_verify_t** pairing, const unsigned char ed_public[32],
                                       const unsigned char ed_private[64], http_request_t* request,
                                       http_response_t* response, char** body, int* body_length, int* disconnect) {
    if (*pairing == NULL) {
        *pairing = pairing_new();
        if (*pairing == NULL) {
            *disconnect = 1;
            return PAIRING_FAILED;
        }
    }
    int length = 0;
    const char* data = http_request_get_data(request, &length);
    unsigned char reply[PAIRING_VERIFY_REPLY];
    const pairing_result_t result =
        pairing_handle_verify(*pairing, ed_public, ed_private, (const unsigned char*)data, length, reply);
    http_response_add_header(response, "Content-Type", "application/octet-stream");
    if (result == PAIRING_STEP1_REPLY) {
        *body = utils_memdup(reply, sizeof reply);
        *body_length = *body != NULL ? (int)sizeof reply : 0;
    } else if (result == PAIRING_FAILED) {
        http_response_add_header(response, "Connection", "close");
        *disconnect = 1;
    }
    return result;
}
