/* MD5 and SHA-512 over libcrypto, in caller-owned storage so nothing needs freeing. */
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/md5.h>
#include <openssl/sha.h>

#include "platform/crypto/Crypto.h"

_Static_assert(sizeof(MD5_CTX) <= sizeof(((rcrypto_md5_ctx*)0)->opaque), "MD5 context storage");
_Static_assert(sizeof(SHA512_CTX) <= sizeof(((sha512_context*)0)->opaque), "SHA-512 context storage");

void rcrypto_MD5_Init(rcrypto_md5_ctx* context) {
    MD5_Init((MD5_CTX*)context->opaque.bytes);
}

void rcrypto_MD5_Update(rcrypto_md5_ctx* context, const void* bytes, size_t count) {
    MD5_Update((MD5_CTX*)context->opaque.bytes, bytes, count);
}

void rcrypto_MD5_Final(unsigned char digest[16], rcrypto_md5_ctx* context) {
    MD5_Final(digest, (MD5_CTX*)context->opaque.bytes);
}

int sha512_init(sha512_context* context) {
    return SHA512_Init((SHA512_CTX*)context->opaque.bytes) == 1 ? 0 : 1;
}

int sha512_update(sha512_context* context, const unsigned char* bytes, size_t count) {
    return SHA512_Update((SHA512_CTX*)context->opaque.bytes, bytes, count) == 1 ? 0 : 1;
}

int sha512_final(sha512_context* context, unsigned char digest[64]) {
    return SHA512_Final(digest, (SHA512_CTX*)context->opaque.bytes) == 1 ? 0 : 1;
}
