#ifndef PLATFORM_CRYPTO_CRYPTO_H
#define PLATFORM_CRYPTO_CRYPTO_H
/* The receiver's cryptography (the Kessra operations) over OpenSSL 3 libcrypto. Names that libcrypto also
 * exports carry the prefix rcrypto_; no libcrypto header is visible here. */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Storage for libcrypto's own structures, sized and checked where they are used. */
typedef struct {
    union {
        uint64_t align;
        unsigned char bytes[256];
    } opaque;
} rcrypto_aes_key;

typedef struct {
    union {
        uint64_t align;
        unsigned char bytes[128];
    } opaque;
} rcrypto_md5_ctx;

typedef struct {
    union {
        uint64_t align;
        unsigned char bytes[256];
    } opaque;
} sha512_context;

typedef struct {
    unsigned char key[16];
    unsigned char iv[16];
    int mode;
} aes_cbc_context;

#define AES_MODE_128 0

/* AES-128 in counter mode; counter, keystream block and position carry over between calls. */
int rcrypto_AES_set_encrypt_key(const unsigned char* key, int bits, rcrypto_aes_key* schedule);
void new_AES_ctr128_encrypt(const unsigned char* input, unsigned char* output, size_t length,
                            const rcrypto_aes_key* schedule, unsigned char counter[16], unsigned char keystream[16],
                            unsigned int* position);

/* AES-128-CBC decryption without padding; the IV follows the ciphertext across calls. */
void AES_set_key(aes_cbc_context* context, const unsigned char key[16], const unsigned char iv[16], int mode);
void AES_convert_key(aes_cbc_context* context);
void AES_cbc_decrypt(aes_cbc_context* context, const unsigned char* input, unsigned char* output, int length);

void rcrypto_MD5_Init(rcrypto_md5_ctx* context);
void rcrypto_MD5_Update(rcrypto_md5_ctx* context, const void* bytes, size_t count);
void rcrypto_MD5_Final(unsigned char digest[16], rcrypto_md5_ctx* context);

int sha512_init(sha512_context* context);
int sha512_update(sha512_context* context, const unsigned char* bytes, size_t count);
int sha512_final(sha512_context* context, unsigned char digest[64]);

/* X25519: a null peer gives the public key; a peer key libcrypto refuses (low order) gives 32 zero bytes. */
void curve25519_donna(unsigned char out[32], const unsigned char secret[32], const unsigned char* peer);

/* Bytes from the system's random source; 0 on success. */
int rcrypto_random_bytes(unsigned char* bytes, size_t count);

int ed25519_create_seed(unsigned char seed[32]);
/* The private key is the seed followed by the public key. */
void ed25519_create_keypair(unsigned char public_key[32], unsigned char private_key[64], const unsigned char seed[32]);
void ed25519_sign(unsigned char signature[64], const unsigned char* message, size_t length,
                  const unsigned char public_key[32], const unsigned char private_key[64]);
int ed25519_verify(const unsigned char signature[64], const unsigned char* message, size_t length,
                   const unsigned char public_key[32]);

typedef struct rsakey_s rsakey_t;
/* PEM of an RSA private key, its Base64 in lines or on one line; null when it does not parse. */
rsakey_t* rsakey_init_pem(const char* pem);
void rsakey_destroy(rsakey_t* rsakey);
/* "Apple-Response": PKCS #1 v1.5 over challenge, local address and hardware address (at least 32 bytes),
 * Base64 without "="; returns the text length or -1. */
int rsakey_sign(rsakey_t* rsakey, char* output, int capacity, const char* challenge_base64,
                const unsigned char* local_address, int local_address_length, const unsigned char* hardware_address,
                int hardware_address_length);
/* OAEP (SHA-1) unwrap; returns the key length (also when longer than the capacity) or -1. */
int rsakey_decrypt(rsakey_t* rsakey, unsigned char* output, int capacity, const char* wrapped_base64);
/* Base64 IV; returns its length (also when longer than the capacity) or -1. */
int rsakey_parseiv(rsakey_t* rsakey, unsigned char* output, int capacity, const char* iv_base64);
/* A new 2048-bit key as one-line PKCS #1 PEM (malloc'd), or null. */
char* rsakey_generate_pem(void);

typedef struct base64_s base64_t;
/* Standard alphabet only: a non-null alphabet, padding or blank skipping is refused (null). */
base64_t* base64_init(const char* alphabet, int use_padding, int skip_spaces);
/* Writes 4 * ceil(count / 3) + 1 bytes at most (without "="); returns the text length. */
int base64_encode(const base64_t* base64, char* output, const unsigned char* bytes, int count);
/* Reads text with or without "="; *output is malloc'd. Returns the byte count or -1. */
int base64_decode(const base64_t* base64, unsigned char** output, const char* text, int length);
void base64_destroy(base64_t* base64);

#ifdef __cplusplus
}
#endif

#endif
