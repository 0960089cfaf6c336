#ifndef RECEIVER_RECEIVER_H
#define RECEIVER_RECEIVER_H
/* The mirroring receiver as the player drives it: the callbacks record, the two connection records and the
 * servers' functions. Every slot is called from a receiver thread, never the owner's. */

#include <stddef.h>
#include <stdint.h>

#include "receiver/logger.h"
#include "receiver/receiver_plist.h"

#ifdef __cplusplus
extern "C" {
#endif

#define RECEIVER_CONNECTION_RAOP 1
#define RECEIVER_CONNECTION_AIRPLAY 2

typedef struct raop_server_s raop_server_t;
typedef struct airplay_server_s airplay_server_t;
typedef struct raop_rtp_s raop_rtp_t;
typedef struct raop_event_channel_s raop_event_channel_t;
typedef struct pair_verify_s pair_verify_t;

/* One RTSP connection on the RAOP port. The player reads the kind and the remote address only. */
typedef struct raop_connection_s {
    int32_t kind; /* RECEIVER_CONNECTION_RAOP */
    /* 0 until RECORD; 2 after RECORD to a URL ending in ".sdp/", else 1. */
    int32_t push_marker;
    raop_server_t* server;
    raop_rtp_t* audio;
    raop_event_channel_t* event_channel;
    unsigned char* local;
    int32_t locallen;
    unsigned char* remote;
    int32_t remotelen;
    /* The password's length at connect; 0 after a good digest, 1 after a bad one. */
    int32_t auth_pending;
    char nonce[33];
    uint16_t control_port;
    uint16_t timing_port;
    uint16_t data_port;
    uint16_t event_port;
    unsigned char stream_key[16];
    unsigned char stream_iv[16];
    unsigned char audio_key[16];
    unsigned char audio_iv[16];
    unsigned char pair_secret[32];
    /* Ours from here on: the connection's own pair-verify exchange. */
    pair_verify_t* pair_verify;
    int has_audio_key;
    int has_audio_iv;
} raop_connection_t;

/* One connection on any of the AirPlay server's three ports. */
typedef struct airplay_connection_s {
    int32_t kind; /* RECEIVER_CONNECTION_AIRPLAY */
    airplay_server_t* server;
    raop_rtp_t* audio;
    unsigned char* local;
    int32_t locallen;
    unsigned char* remote;
    int32_t remotelen;
    /* Ours from here on. */
    pair_verify_t* pair_verify;
    int port_kind;
} airplay_connection_t;

/* 27 slots in this order. Slots 4, 5 and 6 are required; the others may be null. */
typedef struct ReceiverCallbacks {
    void* owner;
    int (*conn_allowed)(raop_connection_t* conn, const unsigned char* remote, int remotelen);
    void (*mirror_set_key)(raop_connection_t* conn, const unsigned char key[16], const unsigned char iv[16]);
    void (*mirror_set_fmtp)(raop_connection_t* conn, const char* fmtp);
    void (*audio_init)(const char* host, int bits, int channels, int samplerate, int transport);
    void (*audio_process)(const char* host, const void* data, int datalen, int unused1, int unused2, int one);
    void (*audio_stop)(const char* host);
    void (*audio_flush)(const char* host);
    void (*audio_set_volume)(const char* host, int volume);
    void (*audio_set_metadata)(const char* host, const void* data, int datalen);
    void (*audio_set_coverart)(const char* host, const void* data, int datalen);
    void (*audio_remote_control_id)(const char* host, const char* dacp_id, const char* active_remote);
    void (*audio_set_progress)(const char* host, uint32_t start, uint32_t curr, uint32_t end);
    void (*mirror_codec_data)(void* conn, int unused1, int unused2, const unsigned char* data, int datalen, int one,
                              int unused3, int unused4);
    void (*mirror_video_data)(void* conn, const unsigned char* data, int datalen, int kind, int unused1, int unused2);
    void (*mirror_stop)(void* conn);
    void (*video_play)(airplay_connection_t* conn, const char* url, float start_position, double start_position_ms);
    void (*video_resume)(airplay_connection_t* conn);
    void (*video_pause)(airplay_connection_t* conn);
    void (*video_stop)(airplay_connection_t* conn);
    void (*video_scrub)(airplay_connection_t* conn, int position_ms);
    void* reserved21;
    void* reserved22;
    int (*video_get_duration)(airplay_connection_t* conn);
    int (*video_get_position)(airplay_connection_t* conn);
    void* reserved25;
    void* reserved26;
} ReceiverCallbacks;

#ifdef __cplusplus
static_assert(sizeof(ReceiverCallbacks) == 27 * sizeof(void*), "27 pointer-sized slots");
#else
_Static_assert(sizeof(ReceiverCallbacks) == 27 * sizeof(void*), "27 pointer-sized slots");
#endif

/* Both servers need slots 4, 5 and 6. */
static inline int receiver_callbacks_usable(const ReceiverCallbacks* callbacks) {
    return callbacks != NULL && callbacks->audio_init != NULL && callbacks->audio_process != NULL &&
           callbacks->audio_stop != NULL;
}

/* Mirror-frame units and interleaved packets, as mirror_video_data's kind gives them. */
#define RECEIVER_VIDEO_MIRROR_FRAME 0
#define RECEIVER_VIDEO_RTP_PACKET 3

#ifdef __cplusplus
}
#endif

#endif
