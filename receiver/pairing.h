#ifndef RECEIVER_PAIRING_H
#define RECEIVER_PAIRING_H
/* Pair-setup and pair-verify, shared by the RAOP and the AirPlay service. Each connection carries its own
 * exchange, so senders pairing at once cannot break each other. */

#include "platform/crypto/Crypto.h"
#include "receiver/http_request.h"
#include "receiver/http_response.h"
#include "receiver/receiver.h"

#ifdef __cplusplus
extern "C" {
#endif

#define PAIRING_VERIFY_MIN_BODY 68
#define PAIRING_VERIFY_REPLY 96

struct pair_verify_s {
    unsigned char curve_public[32];
    unsigned char curve_secret[32];
    unsigned char shared_secret[32];
    unsigned char peer_curve_public[32];
    unsigned char ed_public[32];
    unsigned char ed_private[64];
    unsigned char peer_ed_public[32];
    unsigned char aes_key[16];
    unsigned char aes_counter[16];
    unsigned char aes_keystream[16];
    unsigned int aes_position;
    rcrypto_aes_key aes_schedule;
};

pair_verify_t* pairing_new(void);
/* Wipes the exchange's secrets before freeing it. */
void pairing_destroy(pair_verify_t* pairing);

/* Step 1 with the receiver's Ed25519 key pair: the 96-byte reply; 0, or -1 for a short body. */
int pairing_verify_begin(pair_verify_t* pairing, const unsigned char ed_public[32], const unsigned char ed_private[64],
                         const unsigned char* body, int length, unsigned char reply[PAIRING_VERIFY_REPLY]);
/* Step 2: 1 when the peer's signature verifies and the shared secret is not all zero, else 0. */
int pairing_verify_finish(pair_verify_t* pairing, const unsigned char* body, int length);

typedef enum {
    PAIRING_SHORT_BODY,    /* not processed */
    PAIRING_STEP1_REPLY,   /* reply holds the 96 bytes */
    PAIRING_VERIFIED,      /* step 2 verified */
    PAIRING_FAILED         /* step 2 failed: "Connection: close", and the connection really closes */
} pairing_result_t;

/* Pair-verify as both services answer it, told apart by the first body byte. */
pairing_result_t pairing_handle_verify(pair_verify_t* pairing, const unsigned char ed_public[32],
                                       const unsigned char ed_private[64], const unsigned char* body, int length,
                                       unsigned char reply[PAIRING_VERIFY_REPLY]);

/* A pair-verify request answered on a connection's own exchange (made on first use): "Content-Type", the
 * 96-byte body of step 1 (*body is malloc'd), or "Connection: close" and *disconnect for a failed step 2. */
pairing_result_t pairing_answer_verify(pair_verify_t** pairing, const unsigned char ed_public[32],
                                       const unsigned char ed_private[64], http_request_t* request,
                                       http_response_t* response, char** body, int* body_length, int* disconnect);

#ifdef __cplusplus
}
#endif

#endif
