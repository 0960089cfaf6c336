#ifndef RECEIVER_RAOP_RTP_H
#define RECEIVER_RAOP_RTP_H
/* One audio stream of a RAOP connection: its sockets, its thread, its packet buffer and the events it delivers
 * to ReceiverCallbacks slots 4 to 12. */

#include "receiver/logger.h"
#include "receiver/receiver.h"

#ifdef __cplusplus
extern "C" {
#endif

/* remote: "IN IP4 <address>" or "IN IP6 <address>"; a null key means unencrypted payloads. Null on failure. */
raop_rtp_t* raop_rtp_init(logger_t* logger, const ReceiverCallbacks* callbacks, const char* remote, const char* rtpmap,
                          const char* fmtp, const unsigned char* aeskey, const unsigned char* aesiv);
/* Opens the sockets on free ports and starts the thread; ports not opened are written as 0. */
void raop_rtp_start(raop_rtp_t* raop_rtp, int use_udp, unsigned short control_rport, unsigned short timing_rport,
                    unsigned short* control_lport, unsigned short* timing_lport, unsigned short* data_lport);
void raop_rtp_set_volume(raop_rtp_t* raop_rtp, float volume);
void raop_rtp_set_metadata(raop_rtp_t* raop_rtp, const char* data, int datalen);
void raop_rtp_set_coverart(raop_rtp_t* raop_rtp, const char* data, int datalen);
void raop_rtp_set_progress(raop_rtp_t* raop_rtp, unsigned int start, unsigned int curr, unsigned int end);
/* next_seq -1 empties the buffer. */
void raop_rtp_flush(raop_rtp_t* raop_rtp, int next_seq);
void raop_rtp_stop(raop_rtp_t* raop_rtp);
void raop_rtp_destroy(raop_rtp_t* raop_rtp);

/* The volume a sender's value gives the player, 0 to 128 (a value that is not a number gives 0). */
int raop_rtp_volume_level(float volume);

#ifdef __cplusplus
}
#endif

#endif
