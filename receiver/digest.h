#ifndef RECEIVER_DIGEST_H
#define RECEIVER_DIGEST_H
/* HTTP digest authentication (RFC 2617, MD5, no quality of protection) for the RAOP service. */

#ifdef __cplusplus
extern "C" {
#endif

/* A fresh random nonce: 32 lower-case hex digits, cut to size - 1 characters. */
void digest_generate_nonce(char* result, int result_len);
/* The 32 hex digits of the expected answer and a terminating zero into the 33-byte response. */
void digest_get_response(const char* username, const char* realm, const char* password, const char* nonce,
                         const char* method, const char* uri, char* response);
/* 1 when the "Authorization" value answers this realm, nonce and URL with the password, else 0. */
int digest_is_valid(const char* our_realm, const char* password, const char* our_nonce, const char* method,
                    const char* our_uri, const char* authorization);

#ifdef __cplusplus
}
#endif

#endif
