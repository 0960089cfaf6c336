#include "receiver/digest.h"

#include <stdlib.h>
#include <string.h>

#include "platform/crypto/Crypto.h"

static void hex_of(const unsigned char digest[16], char out[33]) {
    static const char digits[] = "0123456789abcdef";
    for (int i = 0; i < 16; i++) {
        out[2 * i] = digits[digest[i] >> 4];
        out[2 * i + 1] = digits[digest[i] & 15];
    }
    out[32] = '\0';
}

/* hex(MD5(a ":" b [":" c])) */
static void md5_hex(const char* a, const char* b, const char* c, char out[33]) {
    rcrypto_md5_ctx context;
    unsigned char digest[16];
    rcrypto_MD5_Init(&context);
    rcrypto_MD5_Update(&context, a, strlen(a));
    rcrypto_MD5_Update(&context, ":", 1);
    rcrypto_MD5_Update(&context, b, strlen(b));
    if (c != NULL) {
        rcrypto_MD5_Update(&context, ":", 1);
        rcrypto_MD5_Update(&context, c, strlen(c));
    }
    rcrypto_MD5_Final(digest, &context);
    hex_of(digest, out);
}

void digest_generate_nonce(char* result, int result_len) {
    if (result == NULL || result_len <= 0) {
        return;
    }
    /* Random, so a captured answer is never good for another connection or after a restart. */
    unsigned char bytes[16] = {0};
    char text[33];
    rcrypto_random_bytes(bytes, sizeof bytes);
    hex_of(bytes, text);
    memset(result, 0, (size_t)result_len);
    const size_t length = (size_t)result_len - 1 < 32 ? (size_t)result_len - 1 : 32;
    memcpy(result, text, length);
}

void digest_get_response(const char* username, const char* realm, const char* password, const char* nonce,
                         const char* method, const char* uri, char* response) {
    char ha1[33];
    char ha2[33];
    md5_hex(username, realm, password, ha1);
    md5_hex(method, uri, NULL, ha2);
    md5_hex(ha1, nonce, ha2, response);
}

static char* trim(char* text) {
    while (*text == ' ' || *text == '\t') {
        text++;
    }
    size_t length = strlen(text);
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\t')) {
        text[--length] = '\0';
    }
    return text;
}

/* The value after name=" of a quoted item, or null. */
static const char* quoted_value(char* item, const char* name) {
    const size_t name_length = strlen(name);
    if (strncmp(item, name, name_length) != 0 || item[name_length] != '"') {
        return NULL;
    }
    return item + name_length + 1;
}

static int equal_in_constant_time(const char* a, const char* b) {
    const size_t length = strlen(a);
    if (length != strlen(b)) {
        return 0;
    }
    unsigned char difference = 0;
    for (size_t i = 0; i < length; i++) {
        difference |= (unsigned char)(a[i] ^ b[i]);
    }
    return difference == 0;
}

int digest_is_valid(const char* our_realm, const char* password, const char* our_nonce, const char* method,
                    const char* our_uri, const char* authorization) {
    if (our_realm == NULL || password == NULL || our_nonce == NULL || method == NULL || our_uri == NULL ||
        authorization == NULL || strncmp(authorization, "Digest", 6) != 0) {
        return 0;
    }
    char* copy = strdup(authorization + 6);
    if (copy == NULL) {
        return 0;
    }
    const char* username = NULL;
    const char* realm = NULL;
    const char* nonce = NULL;
    const char* uri = NULL;
    const char* response = NULL;
    char* rest = copy;
    while (rest != NULL) {
        char* item = strsep(&rest, ",");
        item = trim(item);
        const size_t length = strlen(item);
        if (length == 0 || item[length - 1] != '"') {
            continue;
        }
        item[length - 1] = '\0';
        const char* value = NULL;
        if ((value = quoted_value(item, "username=")) != NULL) {
            username = value;
        } else if ((value = quoted_value(item, "realm=")) != NULL) {
            realm = value;
        } else if ((value = quoted_value(item, "nonce=")) != NULL) {
            nonce = value;
        } else if ((value = quoted_value(item, "uri=")) != NULL) {
            uri = value;
        } else if ((value = quoted_value(item, "response=")) != NULL) {
            response = value;
        }
    }
    int valid = 0;
    if (username != NULL && realm != NULL && nonce != NULL && uri != NULL && response != NULL &&
        !strcmp(realm, our_realm) && !strcmp(nonce, our_nonce) && !strcmp(uri, our_uri)) {
        char expected[33];
        digest_get_response(username, realm, password, nonce, method, uri, expected);
        valid = equal_in_constant_time(expected, response);
    }
    free(copy);
    return valid;
}
