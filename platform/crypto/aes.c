/* AES-128 counter and CBC modes over libcrypto's block cipher. */
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/aes.h>
#include <openssl/modes.h>
#include <string.h>

#include "platform/crypto/Crypto.h"

_Static_assert(sizeof(AES_KEY) <= sizeof(((rcrypto_aes_key*)0)->opaque), "AES key schedule storage");

int rcrypto_AES_set_encrypt_key(const unsigned char* key, int bits, rcrypto_aes_key* schedule) {
    return AES_set_encrypt_key(key, bits, (AES_KEY*)schedule->opaque.bytes);
}

void new_AES_ctr128_encrypt(const unsigned char* input, unsigned char* output, size_t length,
                            const rcrypto_aes_key* schedule, unsigned char counter[16], unsigned char keystream[16],
                            unsigned int* position) {
    CRYPTO_ctr128_encrypt(input, output, length, (const AES_KEY*)schedule->opaque.bytes, counter, keystream, position,
                          (block128_f)AES_encrypt);
}

void AES_set_key(aes_cbc_context* context, const unsigned char key[16], const unsigned char iv[16], int mode) {
    memcpy(context->key, key, 16);
    memcpy(context->iv, iv, 16);
    context->mode = mode;
}

void AES_convert_key(aes_cbc_context* context) {
    /* The decryption schedule is made per call from the kept key. */
    (void)context;
}

void AES_cbc_decrypt(aes_cbc_context* context, const unsigned char* input, unsigned char* output, int length) {
    if (length <= 0) {
        return;
    }
    AES_KEY schedule;
    AES_set_decrypt_key(context->key, 128, &schedule);
    const size_t whole = (size_t)length & ~(size_t)15;
    AES_cbc_encrypt(input, output, whole, &schedule, context->iv, AES_DECRYPT);
    memset(&schedule, 0, sizeof schedule);
}
