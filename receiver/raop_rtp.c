#define _GNU_SOURCE
#include "receiver/raop_rtp.h"

#include <errno.h>
#include <math.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include "receiver/netutils.h"
#include "receiver/raop_buffer.h"

#define NO_FLUSH (-42)
#define WAIT_MS 5
#define PACKET_MAX 32768
#define TCP_PACKET_MAX 32764

struct raop_rtp_s {
    logger_t* logger;
    ReceiverCallbacks callbacks;
    raop_buffer_t* buffer;
    struct sockaddr_storage remote_saddr;
    socklen_t remote_saddr_len;
    int running;
    int joined;

    float volume;
    int volume_changed;
    unsigned char* metadata;
    int metadata_len;
    unsigned char* coverart;
    int coverart_len;
    char* dacp_id;
    char* active_remote_header;
    unsigned int progress_start;
    unsigned int progress_curr;
    unsigned int progress_end;
    int progress_changed;
    int flush;

    pthread_t thread;
    pthread_mutex_t run_mutex;

    int csock;
    int tsock;
    int dsock;
    unsigned short control_rport;
    unsigned short timing_rport;
    unsigned short control_lport;
    unsigned short timing_lport;
    unsigned short data_lport;

    struct sockaddr_storage control_saddr;
    socklen_t control_saddr_len;
    unsigned short control_seqnum;

    char host[NI_MAXHOST];
};

/* -144 to 0; NaN fails every comparison and goes to the bottom. */
static float clamp_volume(float volume) {
    if (!(volume >= -144.0f)) {
        return -144.0f;
    }
    return volume > 0.0f ? 0.0f : volume;
}

int raop_rtp_volume_level(float volume) {
    return (int)ceil(((double)clamp_volume(volume) + 144.0) * 128.0 / 144.0);
}

raop_rtp_t* raop_rtp_init(logger_t* logger, const ReceiverCallbacks* callbacks, const char* remote, const char* rtpmap,
                          const char* fmtp, const unsigned char* aeskey, const unsigned char* aesiv) {
    if (callbacks == NULL || remote == NULL || strncmp(remote, "IN ", 3) != 0 ||
        (strncmp(remote + 3, "IP4 ", 4) != 0 && strncmp(remote + 3, "IP6 ", 4) != 0)) {
        return NULL;
    }
    raop_rtp_t* raop_rtp = calloc(1, sizeof(raop_rtp_t));
    if (raop_rtp == NULL) {
        return NULL;
    }
    raop_rtp->logger = logger;
    raop_rtp->callbacks = *callbacks;
    const int codec = fmtp == NULL || strstr(fmtp, "AAC-eld") != NULL ? RAOP_CODEC_AAC_ELD : RAOP_CODEC_ALAC;
    raop_rtp->buffer = raop_buffer_init(rtpmap, fmtp, aeskey, aesiv, RAOP_ENCRYPTION_AES_CBC, codec);
    const char* address = remote + 7;
    const int family = remote[5] == '6' || strchr(address, ':') != NULL ? AF_INET6 : AF_INET;
    const int length =
        netutils_parse_address(family, address, &raop_rtp->remote_saddr, (int)sizeof raop_rtp->remote_saddr);
    if (raop_rtp->buffer == NULL || length < 0) {
        raop_buffer_destroy(raop_rtp->buffer);
        free(raop_rtp);
        return NULL;
    }
    raop_rtp->remote_saddr_len = (socklen_t)length;
    raop_rtp->csock = raop_rtp->tsock = raop_rtp->dsock = -1;
    raop_rtp->joined = 1;
    raop_rtp->flush = NO_FLUSH;
    pthread_mutex_init(&raop_rtp->run_mutex, NULL);
    return raop_rtp;
}

static void close_sockets(raop_rtp_t* raop_rtp) {
    int* sockets[] = {&raop_rtp->csock, &raop_rtp->tsock, &raop_rtp->dsock};
    for (size_t i = 0; i < sizeof sockets / sizeof sockets[0]; i++) {
        if (*sockets[i] >= 0) {
            close(*sockets[i]);
            *sockets[i] = -1;
        }
    }
}

void raop_rtp_destroy(raop_rtp_t* raop_rtp) {
    if (raop_rtp == NULL) {
        return;
    }
    raop_rtp_stop(raop_rtp);
    pthread_mutex_destroy(&raop_rtp->run_mutex);
    raop_buffer_destroy(raop_rtp->buffer);
    free(raop_rtp->metadata);
    free(raop_rtp->coverart);
    free(raop_rtp->dacp_id);
    free(raop_rtp->active_remote_header);
    free(raop_rtp);
}

/* Only the RTSP sender may feed the stream or receive its resend requests. */
static int from_sender(raop_rtp_t* raop_rtp, const struct sockaddr_storage* source) {
    int source_count = 0;
    int sender_count = 0;
    const unsigned char* source_bytes = netutils_get_address((void*)source, &source_count);
    const unsigned char* sender_bytes = netutils_get_address(&raop_rtp->remote_saddr, &sender_count);
    return source_count > 0 && source_count == sender_count &&
           memcmp(source_bytes, sender_bytes, (size_t)source_count) == 0;
}

/* Takes the pending events under the lock and delivers them outside it. Returns 0 once the stream stops. */
static int process_events(raop_rtp_t* raop_rtp) {
    pthread_mutex_lock(&raop_rtp->run_mutex);
    if (!raop_rtp->running) {
        pthread_mutex_unlock(&raop_rtp->run_mutex);
        return 0;
    }
    const int volume_changed = raop_rtp->volume_changed;
    const float volume = raop_rtp->volume;
    raop_rtp->volume_changed = 0;
    const int flush = raop_rtp->flush;
    raop_rtp->flush = NO_FLUSH;
    unsigned char* metadata = raop_rtp->metadata;
    const int metadata_len = raop_rtp->metadata_len;
    raop_rtp->metadata = NULL;
    unsigned char* coverart = raop_rtp->coverart;
    const int coverart_len = raop_rtp->coverart_len;
    raop_rtp->coverart = NULL;
    char* dacp_id = raop_rtp->dacp_id;
    char* active_remote = raop_rtp->active_remote_header;
    raop_rtp->dacp_id = NULL;
    raop_rtp->active_remote_header = NULL;
    const int progress_changed = raop_rtp->progress_changed;
    const unsigned int start = raop_rtp->progress_start;
    const unsigned int curr = raop_rtp->progress_curr;
    const unsigned int end = raop_rtp->progress_end;
    raop_rtp->progress_changed = 0;
    pthread_mutex_unlock(&raop_rtp->run_mutex);

    const ReceiverCallbacks* callbacks = &raop_rtp->callbacks;
    if (volume_changed && callbacks->audio_set_volume != NULL) {
        callbacks->audio_set_volume(raop_rtp->host, raop_rtp_volume_level(volume));
    }
    if (flush != NO_FLUSH) {
        raop_buffer_flush(raop_rtp->buffer, flush);
        if (callbacks->audio_flush != NULL) {
            callbacks->audio_flush(raop_rtp->host);
        }
    }
    if (metadata != NULL && callbacks->audio_set_metadata != NULL) {
        callbacks->audio_set_metadata(raop_rtp->host, metadata, metadata_len);
    }
    free(metadata);
    if (coverart != NULL && callbacks->audio_set_coverart != NULL) {
        callbacks->audio_set_coverart(raop_rtp->host, coverart, coverart_len);
    }
    free(coverart);
    if (dacp_id != NULL && active_remote != NULL && callbacks->audio_remote_control_id != NULL) {
        callbacks->audio_remote_control_id(raop_rtp->host, dacp_id, active_remote);
    }
    free(dacp_id);
    free(active_remote);
    if (progress_changed && callbacks->audio_set_progress != NULL) {
        callbacks->audio_set_progress(raop_rtp->host, start, curr, end);
    }
    return 1;
}

static void resend_cb(void* opaque, unsigned short seqnum, unsigned short count) {
    raop_rtp_t* raop_rtp = opaque;
    receiver_log(raop_rtp->logger, LOGGER_DEBUG, "Got resend request %d %d", seqnum, count);
    const unsigned short ourseqnum = raop_rtp->control_seqnum++;
    const unsigned char packet[8] = {0x80,
                                     0xD5,
                                     (unsigned char)(ourseqnum >> 8),
                                     (unsigned char)ourseqnum,
                                     (unsigned char)(seqnum >> 8),
                                     (unsigned char)seqnum,
                                     (unsigned char)(count >> 8),
                                     (unsigned char)count};
    if (sendto(raop_rtp->csock, packet, sizeof packet, MSG_NOSIGNAL, (struct sockaddr*)&raop_rtp->control_saddr,
               raop_rtp->control_saddr_len) < 0) {
        receiver_log(raop_rtp->logger, LOGGER_WARNING, "Resend failed: %d", errno);
    }
}

static void play_frames(raop_rtp_t* raop_rtp, int no_resend) {
    int length = 0;
    const void* audio = NULL;
    while ((audio = raop_buffer_dequeue(raop_rtp->buffer, &length, no_resend)) != NULL) {
        raop_rtp->callbacks.audio_process(raop_rtp->host, audio, length, 0, 0, 1);
    }
}

static void stream_begins(raop_rtp_t* raop_rtp, int transport) {
    if (getnameinfo((struct sockaddr*)&raop_rtp->remote_saddr, raop_rtp->remote_saddr_len, raop_rtp->host,
                    sizeof raop_rtp->host, NULL, 0, NI_NUMERICHOST) != 0) {
        raop_rtp->host[0] = '\0';
    }
    raop_rtp->callbacks.audio_init(raop_rtp->host, raop_buffer_get_bit_depth(raop_rtp->buffer),
                                   raop_buffer_get_channels(raop_rtp->buffer),
                                   raop_buffer_get_sample_rate(raop_rtp->buffer), transport);
}

/* Receives one datagram from the sender; -1 for none (or a stranger's). */
static ssize_t receive_from_sender(raop_rtp_t* raop_rtp, int fd, unsigned char* packet,
                                   struct sockaddr_storage* source, socklen_t* source_len) {
    *source_len = sizeof *source;
    const ssize_t length = recvfrom(fd, packet, PACKET_MAX, 0, (struct sockaddr*)source, source_len);
    if (length < 0 || !from_sender(raop_rtp, source)) {
        return -1;
    }
    return length;
}

static void* raop_rtp_thread_udp(void* argument) {
    raop_rtp_t* raop_rtp = argument;
    unsigned char packet[PACKET_MAX];
    stream_begins(raop_rtp, 0);
    const int resends = raop_rtp->control_rport != 0;
    while (process_events(raop_rtp)) {
        struct pollfd polls[3] = {{.fd = raop_rtp->csock, .events = POLLIN},
                                  {.fd = raop_rtp->tsock, .events = POLLIN},
                                  {.fd = raop_rtp->dsock, .events = POLLIN}};
        const int ready = poll(polls, 3, WAIT_MS);
        if (ready < 0 && errno != EINTR) {
            break;
        }
        if (ready <= 0) {
            continue;
        }
        struct sockaddr_storage source;
        socklen_t source_len = 0;
        if (polls[0].revents) {
            const ssize_t length = receive_from_sender(raop_rtp, raop_rtp->csock, packet, &source, &source_len);
            if (length >= 0) {
                raop_rtp->control_saddr = source;
                raop_rtp->control_saddr_len = source_len;
            }
            if (length >= 12) {
                const int type = packet[1] & ~0x80;
                receiver_log(raop_rtp->logger, LOGGER_DEBUG, "Got control packet of type 0x%02x", type);
                if (type == 0x56) {
                    raop_buffer_queue(raop_rtp->buffer, packet + 4, (int)length - 4, 1);
                    play_frames(raop_rtp, !resends);
                }
            }
        }
        if (polls[1].revents) {
            receive_from_sender(raop_rtp, raop_rtp->tsock, packet, &source, &source_len);
            receiver_log(raop_rtp->logger, LOGGER_INFO, "Would have timing packet in queue");
        }
        if (polls[2].revents) {
            const ssize_t length = receive_from_sender(raop_rtp, raop_rtp->dsock, packet, &source, &source_len);
            if (length >= 12) {
                raop_buffer_queue(raop_rtp->buffer, packet, (int)length, 1);
                play_frames(raop_rtp, !resends);
                if (resends) {
                    raop_buffer_handle_resends(raop_rtp->buffer, resend_cb, raop_rtp);
                }
            }
        }
    }
    receiver_log(raop_rtp->logger, LOGGER_INFO, "Exiting UDP RAOP thread");
    raop_rtp->callbacks.audio_stop(raop_rtp->host);
    return NULL;
}

/* Hands every complete "$" packet to the buffer; -1 on a framing error. */
static int consume_frames(raop_rtp_t* raop_rtp, unsigned char* packet, size_t* packetlen) {
    while (*packetlen >= 4) {
        if (packet[0] != '$' || packet[1] != 0) {
            return -1;
        }
        const size_t length = (size_t)packet[2] << 8 | packet[3];
        if (length > TCP_PACKET_MAX) {
            receiver_log(raop_rtp->logger, LOGGER_INFO, "Error, packet too long %d", (int)length);
            return -1;
        }
        if (*packetlen < 4 + length) {
            return 0;
        }
        raop_buffer_queue(raop_rtp->buffer, packet + 4, (int)length, 0);
        *packetlen -= 4 + length;
        memmove(packet, packet + 4 + length, *packetlen);
        int frame_length = 0;
        const void* audio = raop_buffer_dequeue(raop_rtp->buffer, &frame_length, 1);
        if (audio != NULL) {
            raop_rtp->callbacks.audio_process(raop_rtp->host, audio, frame_length, 0, 0, 1);
        }
    }
    return 0;
}

static void* raop_rtp_thread_tcp(void* argument) {
    raop_rtp_t* raop_rtp = argument;
    unsigned char packet[PACKET_MAX];
    size_t packetlen = 0;
    int client = -1;
    stream_begins(raop_rtp, 1);
    while (process_events(raop_rtp)) {
        struct pollfd wait = {.fd = client >= 0 ? client : raop_rtp->dsock, .events = POLLIN};
        const int ready = poll(&wait, 1, WAIT_MS);
        if (ready < 0 && errno != EINTR) {
            break;
        }
        if (ready <= 0) {
            continue;
        }
        if (client < 0) {
            struct sockaddr_storage source;
            socklen_t source_len = sizeof source;
            const int fd = accept4(raop_rtp->dsock, (struct sockaddr*)&source, &source_len, SOCK_CLOEXEC);
            if (fd < 0) {
                receiver_log(raop_rtp->logger, LOGGER_INFO, "Error in accept %d %s", errno, strerror(errno));
                break;
            }
            if (!from_sender(raop_rtp, &source)) {
                receiver_log(raop_rtp->logger, LOGGER_WARNING, "Audio stream refused a client that is not the sender");
                close(fd);
                continue;
            }
            receiver_log(raop_rtp->logger, LOGGER_INFO, "Accepting client");
            client = fd;
            continue;
        }
        const ssize_t received = recv(client, packet + packetlen, sizeof packet - packetlen, 0);
        if (received < 0 && errno == EINTR) {
            continue;
        }
        if (received <= 0) {
            receiver_log(raop_rtp->logger, LOGGER_INFO, received < 0 ? "Error in recv" : "TCP socket closed");
            break;
        }
        packetlen += (size_t)received;
        if (consume_frames(raop_rtp, packet, &packetlen) != 0) {
            break;
        }
    }
    if (client >= 0) {
        close(client);
    }
    receiver_log(raop_rtp->logger, LOGGER_INFO, "Exiting TCP RAOP thread");
    raop_rtp->callbacks.audio_stop(raop_rtp->host);
    return NULL;
}

static int open_sockets(raop_rtp_t* raop_rtp, int use_udp) {
    const int use_ipv6 = raop_rtp->remote_saddr.ss_family == AF_INET6;
    raop_rtp->control_lport = raop_rtp->timing_lport = raop_rtp->data_lport = 0;
    if (use_udp) {
        raop_rtp->csock = netutils_init_socket(&raop_rtp->control_lport, use_ipv6, 1);
        raop_rtp->tsock = netutils_init_socket(&raop_rtp->timing_lport, use_ipv6, 1);
        raop_rtp->dsock = netutils_init_socket(&raop_rtp->data_lport, use_ipv6, 1);
        if (raop_rtp->csock < 0 || raop_rtp->tsock < 0 || raop_rtp->dsock < 0) {
            return -1;
        }
        return 0;
    }
    raop_rtp->dsock = netutils_init_socket(&raop_rtp->data_lport, use_ipv6, 0);
    if (raop_rtp->dsock < 0 || listen(raop_rtp->dsock, 1) < 0) {
        return -1;
    }
    return 0;
}

void raop_rtp_start(raop_rtp_t* raop_rtp, int use_udp, unsigned short control_rport, unsigned short timing_rport,
                    unsigned short* control_lport, unsigned short* timing_lport, unsigned short* data_lport) {
    if (raop_rtp == NULL) {
        return;
    }
    pthread_mutex_lock(&raop_rtp->run_mutex);
    if (raop_rtp->running || !raop_rtp->joined) {
        pthread_mutex_unlock(&raop_rtp->run_mutex);
        return;
    }
    raop_rtp->control_rport = control_rport;
    raop_rtp->timing_rport = timing_rport;
    if (open_sockets(raop_rtp, use_udp) != 0) {
        receiver_log(raop_rtp->logger, LOGGER_INFO, "Initializing sockets failed");
        close_sockets(raop_rtp);
        raop_rtp->control_lport = raop_rtp->timing_lport = raop_rtp->data_lport = 0;
    }
    if (control_lport != NULL) {
        *control_lport = raop_rtp->control_lport;
    }
    if (timing_lport != NULL) {
        *timing_lport = raop_rtp->timing_lport;
    }
    if (data_lport != NULL) {
        *data_lport = raop_rtp->data_lport;
    }
    if (raop_rtp->dsock >= 0) {
        raop_rtp->running = 1;
        raop_rtp->joined = 0;
        if (pthread_create(&raop_rtp->thread, NULL, use_udp ? raop_rtp_thread_udp : raop_rtp_thread_tcp,
                           raop_rtp) != 0) {
            raop_rtp->running = 0;
            raop_rtp->joined = 1;
            close_sockets(raop_rtp);
        }
    }
    pthread_mutex_unlock(&raop_rtp->run_mutex);
}

void raop_rtp_set_volume(raop_rtp_t* raop_rtp, float volume) {
    if (raop_rtp == NULL) {
        return;
    }
    volume = clamp_volume(volume);
    receiver_log(raop_rtp->logger, LOGGER_INFO, "set volume: %f", ((double)volume + 144.0) * 128.0 / 144.0);
    pthread_mutex_lock(&raop_rtp->run_mutex);
    raop_rtp->volume = volume;
    raop_rtp->volume_changed = 1;
    pthread_mutex_unlock(&raop_rtp->run_mutex);
}

/* Replaces a pending copy; length 0 or less is ignored. */
static void set_copy(raop_rtp_t* raop_rtp, unsigned char** target, int* target_len, const char* data, int datalen) {
    if (raop_rtp == NULL || data == NULL || datalen <= 0) {
        return;
    }
    unsigned char* copy = malloc((size_t)datalen);
    if (copy == NULL) {
        return;
    }
    memcpy(copy, data, (size_t)datalen);
    pthread_mutex_lock(&raop_rtp->run_mutex);
    free(*target);
    *target = copy;
    *target_len = datalen;
    pthread_mutex_unlock(&raop_rtp->run_mutex);
}

void raop_rtp_set_metadata(raop_rtp_t* raop_rtp, const char* data, int datalen) {
    if (raop_rtp != NULL) {
        set_copy(raop_rtp, &raop_rtp->metadata, &raop_rtp->metadata_len, data, datalen);
    }
}

void raop_rtp_set_coverart(raop_rtp_t* raop_rtp, const char* data, int datalen) {
    if (raop_rtp != NULL) {
        set_copy(raop_rtp, &raop_rtp->coverart, &raop_rtp->coverart_len, data, datalen);
    }
}

void raop_rtp_set_progress(raop_rtp_t* raop_rtp, unsigned int start, unsigned int curr, unsigned int end) {
    if (raop_rtp == NULL) {
        return;
    }
    pthread_mutex_lock(&raop_rtp->run_mutex);
    raop_rtp->progress_start = start;
    raop_rtp->progress_curr = curr;
    raop_rtp->progress_end = end;
    raop_rtp->progress_changed = 1;
    pthread_mutex_unlock(&raop_rtp->run_mutex);
}

void raop_rtp_flush(raop_rtp_t* raop_rtp, int next_seq) {
    if (raop_rtp == NULL) {
        return;
    }
    pthread_mutex_lock(&raop_rtp->run_mutex);
    raop_rtp->flush = next_seq;
    pthread_mutex_unlock(&raop_rtp->run_mutex);
}

void raop_rtp_stop(raop_rtp_t* raop_rtp) {
    if (raop_rtp == NULL) {
        return;
    }
    pthread_mutex_lock(&raop_rtp->run_mutex);
    if (raop_rtp->joined) {
        pthread_mutex_unlock(&raop_rtp->run_mutex);
        return;
    }
    raop_rtp->running = 0;
    pthread_mutex_unlock(&raop_rtp->run_mutex);
    pthread_join(raop_rtp->thread, NULL);
    pthread_mutex_lock(&raop_rtp->run_mutex);
    raop_rtp->joined = 1;
    close_sockets(raop_rtp);
    raop_buffer_flush(raop_rtp->buffer, -1);
    pthread_mutex_unlock(&raop_rtp->run_mutex);
}
