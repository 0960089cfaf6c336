/* X25519 and Ed25519 with raw keys. */
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <string.h>

#include "platform/crypto/Crypto.h"

void curve25519_donna(unsigned char out[32], const unsigned char secret[32], const unsigned char* peer) {
    memset(out, 0, 32);
    EVP_PKEY* own = EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, NULL, secret, 32);
    if (own == NULL) {
        return;
    }
    if (peer == NULL) {
        size_t length = 32;
        if (EVP_PKEY_get_raw_public_key(own, out, &length) != 1 || length != 32) {
            memset(out, 0, 32);
        }
        EVP_PKEY_free(own);
        return;
    }
    EVP_PKEY* other = EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, NULL, peer, 32);
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(own, NULL);
    size_t length = 32;
    /* A low-order peer key makes the derivation fail; the answer then stays all zero. */
    if (other == NULL || context == NULL || EVP_PKEY_derive_init(context) != 1 ||
        EVP_PKEY_derive_set_peer(context, other) != 1 || EVP_PKEY_derive(context, out, &length) != 1 ||
        length != 32) {
        memset(out, 0, 32);
    }
    EVP_PKEY_CTX_free(context);
    EVP_PKEY_free(other);
    EVP_PKEY_free(own);
}

int rcrypto_random_bytes(unsigned char* bytes, size_t count) {
    return count <= 0x7fffffff && RAND_bytes(bytes, (int)count) == 1 ? 0 : 1;
}

int ed25519_create_seed(unsigned char seed[32]) {
    return rcrypto_random_bytes(seed, 32);
}

void ed25519_create_keypair(unsigned char public_key[32], unsigned char private_key[64], const unsigned char seed[32]) {
    memset(public_key, 0, 32);
    memcpy(private_key, seed, 32);
    memset(private_key + 32, 0, 32);
    EVP_PKEY* key = EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, NULL, seed, 32);
    if (key == NULL) {
        return;
    }
    size_t length = 32;
    if (EVP_PKEY_get_raw_public_key(key, public_key, &length) == 1 && length == 32) {
        memcpy(private_key + 32, public_key, 32);
    }
    EVP_PKEY_free(key);
}

void ed25519_sign(unsigned char signature[64], const unsigned char* message, size_t length,
                  const unsigned char public_key[32], const unsigned char private_key[64]) {
    (void)public_key;
    memset(signature, 0, 64);
    EVP_PKEY* key = EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, NULL, private_key, 32);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    size_t signature_length = 64;
    if (key != NULL && context != NULL && EVP_DigestSignInit(context, NULL, NULL, NULL, key) == 1) {
        if (EVP_DigestSign(context, signature, &signature_length, message, length) != 1) {
            memset(signature, 0, 64);
        }
    }
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(key);
}

int ed25519_verify(const unsigned char signature[64], const unsigned char* message, size_t length,
                   const unsigned char public_key[32]) {
    EVP_PKEY* key = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, NULL, public_key, 32);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    int valid = 0;
    if (key != NULL && context != NULL && EVP_DigestVerifyInit(context, NULL, NULL, NULL, key) == 1) {
        valid = EVP_DigestVerify(context, signature, 64, message, length) == 1;
    }
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(key);
    return valid;
}
