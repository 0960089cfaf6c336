/* The receiver's RSA private key: PEM parsing, "Apple-Response" signing and key unwrapping. */
#include <ctype.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <stdlib.h>
#include <string.h>

#include "platform/crypto/Crypto.h"

struct rsakey_s {
    EVP_PKEY* key;
    base64_t* base64;
};

/* The Base64 between the armour lines, without blanks, whether it sits in lines or on one line. */
static char* pem_body(const char* pem) {
    const char* begin = strstr(pem, "-----BEGIN ");
    if (begin == NULL) {
        return NULL;
    }
    const char* body = strstr(begin + 11, "-----");
    if (body == NULL) {
        return NULL;
    }
    body += 5;
    const char* end = strstr(body, "-----END ");
    if (end == NULL) {
        return NULL;
    }
    char* text = malloc((size_t)(end - body) + 1);
    if (text == NULL) {
        return NULL;
    }
    size_t length = 0;
    for (const char* c = body; c < end; c++) {
        if (!isspace((unsigned char)*c)) {
            text[length++] = *c;
        }
    }
    text[length] = '\0';
    return text;
}

rsakey_t* rsakey_init_pem(const char* pem) {
    if (pem == NULL) {
        return NULL;
    }
    char* body = pem_body(pem);
    if (body == NULL) {
        return NULL;
    }
    rsakey_t* rsakey = calloc(1, sizeof(rsakey_t));
    unsigned char* der = NULL;
    if (rsakey != NULL) {
        rsakey->base64 = base64_init(NULL, 0, 0);
    }
    const int der_length = rsakey != NULL && rsakey->base64 != NULL
                               ? base64_decode(rsakey->base64, &der, body, (int)strlen(body))
                               : -1;
    free(body);
    if (der_length > 0) {
        const unsigned char* cursor = der;
        rsakey->key = d2i_AutoPrivateKey(NULL, &cursor, der_length);
        OPENSSL_cleanse(der, (size_t)der_length);
    }
    free(der);
    if (rsakey != NULL && (rsakey->key == NULL || !EVP_PKEY_is_a(rsakey->key, "RSA"))) {
        rsakey_destroy(rsakey);
        return NULL;
    }
    return rsakey;
}

void rsakey_destroy(rsakey_t* rsakey) {
    if (rsakey == NULL) {
        return;
    }
    EVP_PKEY_free(rsakey->key);
    base64_destroy(rsakey->base64);
    free(rsakey);
}

int rsakey_sign(rsakey_t* rsakey, char* output, int capacity, const char* challenge_base64,
                const unsigned char* local_address, int local_address_length, const unsigned char* hardware_address,
                int hardware_address_length) {
    if (rsakey == NULL || output == NULL || capacity <= 0 || challenge_base64 == NULL || local_address_length < 0 ||
        local_address_length > 16 || hardware_address_length < 0 || hardware_address_length > 16) {
        return -1;
    }
    output[0] = '\0';
    unsigned char* challenge = NULL;
    const int challenge_length =
        base64_decode(rsakey->base64, &challenge, challenge_base64, (int)strlen(challenge_base64));
    if (challenge_length < 0 || challenge_length > 64) {
        free(challenge);
        return -1;
    }
    unsigned char message[96] = {0};
    int message_length = 0;
    memcpy(message, challenge, (size_t)challenge_length);
    message_length += challenge_length;
    free(challenge);
    if (local_address_length > 0) {
        memcpy(message + message_length, local_address, (size_t)local_address_length);
    }
    message_length += local_address_length;
    if (hardware_address_length > 0) {
        memcpy(message + message_length, hardware_address, (size_t)hardware_address_length);
    }
    message_length += hardware_address_length;
    if (message_length < 32) {
        message_length = 32;
    }

    unsigned char signature[1024];
    size_t signature_length = sizeof signature;
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(rsakey->key, NULL);
    const int signed_ok = context != NULL && EVP_PKEY_sign_init(context) == 1 &&
                          EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING) == 1 &&
                          EVP_PKEY_sign(context, signature, &signature_length, message, (size_t)message_length) == 1;
    EVP_PKEY_CTX_free(context);
    if (!signed_ok || (signature_length + 2) / 3 * 4 + 1 > (size_t)capacity) {
        return -1;
    }
    return base64_encode(rsakey->base64, output, signature, (int)signature_length);
}

int rsakey_decrypt(rsakey_t* rsakey, unsigned char* output, int capacity, const char* wrapped_base64) {
    if (rsakey == NULL || output == NULL || capacity < 0 || wrapped_base64 == NULL) {
        return -1;
    }
    unsigned char* wrapped = NULL;
    const int wrapped_length = base64_decode(rsakey->base64, &wrapped, wrapped_base64, (int)strlen(wrapped_base64));
    if (wrapped_length <= 0) {
        free(wrapped);
        return -1;
    }
    unsigned char plain[1024];
    size_t plain_length = sizeof plain;
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(rsakey->key, NULL);
    const int decrypted =
        context != NULL && EVP_PKEY_get_size(rsakey->key) <= (int)sizeof plain && EVP_PKEY_decrypt_init(context) == 1 &&
        EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_OAEP_PADDING) == 1 &&
        EVP_PKEY_CTX_set_rsa_oaep_md(context, EVP_sha1()) == 1 &&
        EVP_PKEY_decrypt(context, plain, &plain_length, wrapped, (size_t)wrapped_length) == 1;
    EVP_PKEY_CTX_free(context);
    free(wrapped);
    if (!decrypted) {
        return -1;
    }
    memcpy(output, plain, plain_length < (size_t)capacity ? plain_length : (size_t)capacity);
    OPENSSL_cleanse(plain, sizeof plain);
    return (int)plain_length;
}

int rsakey_parseiv(rsakey_t* rsakey, unsigned char* output, int capacity, const char* iv_base64) {
    if (rsakey == NULL || output == NULL || capacity < 0 || iv_base64 == NULL) {
        return -1;
    }
    unsigned char* iv = NULL;
    const int iv_length = base64_decode(rsakey->base64, &iv, iv_base64, (int)strlen(iv_base64));
    if (iv_length < 0) {
        return -1;
    }
    memcpy(output, iv, iv_length < capacity ? (size_t)iv_length : (size_t)capacity);
    free(iv);
    return iv_length;
}

char* rsakey_generate_pem(void) {
    static const char header[] = "-----BEGIN RSA PRIVATE KEY-----";
    static const char footer[] = "-----END RSA PRIVATE KEY-----";
    EVP_PKEY* key = EVP_RSA_gen(2048);
    if (key == NULL) {
        return NULL;
    }
    unsigned char* der = NULL;
    const int der_length = i2d_PrivateKey(key, &der);
    EVP_PKEY_free(key);
    if (der_length <= 0) {
        return NULL;
    }
    const size_t text_capacity = (size_t)(der_length + 2) / 3 * 4 + 1;
    char* pem = malloc(sizeof header - 1 + text_capacity + sizeof footer);
    if (pem != NULL) {
        memcpy(pem, header, sizeof header - 1);
        const int written = EVP_EncodeBlock((unsigned char*)pem + sizeof header - 1, der, der_length);
        memcpy(pem + sizeof header - 1 + (size_t)written, footer, sizeof footer);
    }
    OPENSSL_clear_free(der, (size_t)der_length);
    return pem;
}
