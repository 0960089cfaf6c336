#define _GNU_SOURCE
#include "receiver/event_channel.h"

#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include "receiver/netutils.h"

struct raop_event_channel_s {
    logger_t* logger;
    struct sockaddr_storage remote;
    int remote_length;
    int running;
    int joined;
    pthread_t thread;
    pthread_mutex_t lock;
    int server_fd;
    unsigned short port;
    /* Stop wakes the thread instead of a polling interval. */
    int wake_pipe[2];
};

raop_event_channel_t* event_channel_new(logger_t* logger, const char* remote) {
    if (remote == NULL || strncmp(remote, "IN ", 3) != 0 ||
        (strncmp(remote + 3, "IP4 ", 4) != 0 && strncmp(remote + 3, "IP6 ", 4) != 0)) {
        return NULL;
    }
    const char* address = remote + 7;
    const int family = remote[5] == '6' || strchr(address, ':') != NULL ? AF_INET6 : AF_INET;
    raop_event_channel_t* channel = calloc(1, sizeof(raop_event_channel_t));
    if (channel == NULL) {
        return NULL;
    }
    channel->remote_length =
        netutils_parse_address(family, address, &channel->remote, (int)sizeof channel->remote);
    if (channel->remote_length < 0 || pipe2(channel->wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        free(channel);
        return NULL;
    }
    channel->logger = logger;
    channel->joined = 1;
    channel->server_fd = -1;
    pthread_mutex_init(&channel->lock, NULL);
    return channel;
}

static int is_running(raop_event_channel_t* channel) {
    pthread_mutex_lock(&channel->lock);
    const int running = channel->running;
    pthread_mutex_unlock(&channel->lock);
    return running;
}

/* Only the sender may take the channel. */
static int from_sender(raop_event_channel_t* channel, const struct sockaddr_storage* peer) {
    int peer_count = 0;
    int sender_count = 0;
    const unsigned char* peer_bytes = netutils_get_address((void*)peer, &peer_count);
    const unsigned char* sender_bytes = netutils_get_address(&channel->remote, &sender_count);
    return peer_count > 0 && peer_count == sender_count && memcmp(peer_bytes, sender_bytes, (size_t)peer_count) == 0;
}

static void* airdata_thread_proc(void* argument) {
    raop_event_channel_t* channel = argument;
    int client = -1;
    int accepting = 1;
    receiver_log(channel->logger, LOGGER_INFO, "========Enter TCP RAOP thread========");
    while (is_running(channel)) {
        struct pollfd polls[2] = {{.fd = channel->wake_pipe[0], .events = POLLIN},
                                  {.fd = client >= 0 ? client : channel->server_fd, .events = POLLIN}};
        /* After a failed accept only the stop is waited for. */
        const nfds_t count = client >= 0 || accepting ? 2 : 1;
        const int ready = poll(polls, count, -1);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            receiver_log(channel->logger, LOGGER_INFO, "Error in select");
            break;
        }
        if (count < 2 || !polls[1].revents) {
            continue;
        }
        if (client < 0) {
            struct sockaddr_storage peer;
            socklen_t peer_length = sizeof peer;
            const int fd = accept4(channel->server_fd, (struct sockaddr*)&peer, &peer_length, SOCK_CLOEXEC);
            if (fd < 0) {
                accepting = 0;
                continue;
            }
            if (!from_sender(channel, &peer)) {
                receiver_log(channel->logger, LOGGER_WARNING, "Event channel refused a client that is not the sender");
                close(fd);
                continue;
            }
            receiver_log(channel->logger, LOGGER_INFO, "Accepting client");
            client = fd;
            continue;
        }
        char buffer[32768];
        const ssize_t received = recv(client, buffer, sizeof buffer, 0);
        if (received < 0 && errno == EINTR) {
            continue;
        }
        if (received <= 0) {
            receiver_log(channel->logger, LOGGER_INFO, received < 0 ? "Error in recv" : "TCP socket closed");
            break;
        }
    }
    if (client >= 0) {
        close(client);
    }
    receiver_log(channel->logger, LOGGER_INFO, "Exiting TCP RAOP thread");
    return NULL;
}

int event_channel_start(raop_event_channel_t* channel, unsigned short* port) {
    if (channel == NULL || port == NULL) {
        return -1;
    }
    pthread_mutex_lock(&channel->lock);
    if (channel->running || !channel->joined) {
        *port = channel->port;
        pthread_mutex_unlock(&channel->lock);
        return 0;
    }
    unsigned short bound = 0;
    const int fd = netutils_init_socket(&bound, channel->remote.ss_family == AF_INET6, 0);
    if (fd < 0 || listen(fd, 1) < 0) {
        if (fd >= 0) {
            close(fd);
        }
        receiver_log(channel->logger, LOGGER_INFO, "Initializing sockets failed");
        pthread_mutex_unlock(&channel->lock);
        return -1;
    }
    channel->server_fd = fd;
    channel->port = bound;
    channel->running = 1;
    channel->joined = 0;
    if (pthread_create(&channel->thread, NULL, airdata_thread_proc, channel) != 0) {
        close(fd);
        channel->server_fd = -1;
        channel->running = 0;
        channel->joined = 1;
        pthread_mutex_unlock(&channel->lock);
        return -1;
    }
    *port = bound;
    pthread_mutex_unlock(&channel->lock);
    return 0;
}

void event_channel_stop(raop_event_channel_t* channel) {
    if (channel == NULL) {
        return;
    }
    pthread_mutex_lock(&channel->lock);
    if (channel->joined) {
        pthread_mutex_unlock(&channel->lock);
        return;
    }
    channel->running = 0;
    pthread_mutex_unlock(&channel->lock);
    const char byte = 1;
    ssize_t written = write(channel->wake_pipe[1], &byte, 1);
    (void)written;
    pthread_join(channel->thread, NULL);
    pthread_mutex_lock(&channel->lock);
    channel->joined = 1;
    close(channel->server_fd);
    channel->server_fd = -1;
    pthread_mutex_unlock(&channel->lock);
}

void event_channel_destroy(raop_event_channel_t* channel) {
    if (channel == NULL) {
        return;
    }
    event_channel_stop(channel);
    close(channel->wake_pipe[0]);
    close(channel->wake_pipe[1]);
    pthread_mutex_destroy(&channel->lock);
    free(channel);
}

