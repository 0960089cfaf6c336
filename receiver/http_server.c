/* accept4 and pipe2 take their flags atomically. */
#define _GNU_SOURCE
#include "receiver/http_server.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include "receiver/netutils.h"
#include "receiver/receiver.h"

#define MIRROR_HEADER_SIZE 128
#define INTERLEAVED_HEADER_SIZE 4
/* The wait of one receiving step: a mirror-frame header must arrive without a longer pause. */
#define STEP_WAIT_MS 1005
#define READ_CHUNK 32768
/* Bytes taken from one connection per pass before the others get their turn. */
#define PASS_BUDGET (256 * 1024)

typedef enum { UNIT_NONE, UNIT_MIRROR_PAYLOAD, UNIT_INTERLEAVED_PAYLOAD } unit_stage_t;

typedef struct {
    int connected;
    int socket;
    void* conn;
    http_request_t* request;

    /* Request modes: bytes received and not yet handled, and whether they begin at a fresh read. */
    unsigned char* input;
    size_t input_length;
    size_t input_capacity;

    /* The one partial unit a connection may hold. */
    unsigned char header[MIRROR_HEADER_SIZE];
    size_t header_have;
    int64_t header_deadline_ms;
    unit_stage_t stage;
    unsigned char* unit;
    size_t unit_need;
    size_t unit_have;
    int unit_type;
} http_connection_t;

struct http_server_s {
    logger_t* logger;
    http_server_callbacks_t callbacks;
    int max_connections;
    int open_connections;
    http_connection_t* connections;

    int running;
    int joined;
    atomic_int drop_all;
    int mode;
    pthread_t thread;
    pthread_mutex_t run_lock;
    int server_fd;
    /* Stop and drop-all wake the thread at once instead of waiting out its poll. */
    int wake_pipe[2];
};

static int64_t now_ms(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

static const ReceiverCallbacks* receiver_callbacks(http_server_t* server) {
    return (const ReceiverCallbacks*)server->callbacks.opaque;
}

static void wake(http_server_t* server) {
    const char byte = 1;
    if (server->wake_pipe[1] >= 0) {
        ssize_t written = write(server->wake_pipe[1], &byte, 1);
        (void)written;
    }
}

static void drain_wake_pipe(http_server_t* server) {
    char bytes[64];
    while (read(server->wake_pipe[0], bytes, sizeof bytes) > 0) {
    }
}

http_server_t* http_server_init(logger_t* logger, const http_server_callbacks_t* callbacks, int max_connections,
                                int mode) {
    if (callbacks == NULL || max_connections <= 0) {
        return NULL;
    }
    http_server_t* server = calloc(1, sizeof(http_server_t));
    if (server == NULL) {
        return NULL;
    }
    server->connections = calloc((size_t)max_connections, sizeof(http_connection_t));
    if (server->connections == NULL || pipe2(server->wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        free(server->connections);
        free(server);
        return NULL;
    }
    for (int i = 0; i < max_connections; i++) {
        server->connections[i].socket = -1;
    }
    pthread_mutex_init(&server->run_lock, NULL);
    server->logger = logger;
    server->callbacks = *callbacks;
    server->max_connections = max_connections;
    server->mode = mode;
    server->joined = 1;
    server->server_fd = -1;
    return server;
}

static void reset_unit(http_connection_t* connection) {
    free(connection->unit);
    connection->unit = NULL;
    connection->stage = UNIT_NONE;
    connection->unit_need = 0;
    connection->unit_have = 0;
    connection->header_have = 0;
    connection->header_deadline_ms = 0;
}

static void remove_connection(http_server_t* server, http_connection_t* connection) {
    if (!connection->connected) {
        return;
    }
    const ReceiverCallbacks* callbacks = receiver_callbacks(server);
    if (callbacks != NULL && callbacks->mirror_stop != NULL) {
        callbacks->mirror_stop(connection->conn);
    }
    http_request_destroy(connection->request);
    connection->request = NULL;
    server->callbacks.conn_destroy(connection->conn);
    connection->conn = NULL;
    shutdown(connection->socket, SHUT_WR);
    close(connection->socket);
    connection->socket = -1;
    reset_unit(connection);
    free(connection->input);
    connection->input = NULL;
    connection->input_length = 0;
    connection->input_capacity = 0;
    connection->connected = 0;
    server->open_connections--;
}

static void close_connection(http_server_t* server, http_connection_t* connection) {
    receiver_log(server->logger, LOGGER_INFO, "Connection closed for socket %d", connection->socket);
    remove_connection(server, connection);
}

static void accept_connection(http_server_t* server) {
    struct sockaddr_storage remote;
    socklen_t remote_length = sizeof remote;
    const int fd = accept4(server->server_fd, (struct sockaddr*)&remote, &remote_length, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
        switch (errno) {
            /* What the network passes on, and interruptions: nothing to take this pass. */
            case ENETDOWN:
            case EPROTO:
            case ENOPROTOOPT:
            case EHOSTDOWN:
            case ENONET:
            case EHOSTUNREACH:
            case EOPNOTSUPP:
            case ENETUNREACH:
            case EINTR:
            case EAGAIN:
            case ECONNABORTED:
                return;
            default:
                receiver_log(server->logger, LOGGER_ERR, "Error accepting client: %d", errno);
                pthread_mutex_lock(&server->run_lock);
                server->running = 0;
                pthread_mutex_unlock(&server->run_lock);
                return;
        }
    }
    struct sockaddr_storage local;
    socklen_t local_length = sizeof local;
    if (getsockname(fd, (struct sockaddr*)&local, &local_length) < 0) {
        close(fd);
        return;
    }
    receiver_log(server->logger, LOGGER_INFO, "Accepted %s client on socket %d", "IPv4", fd);
    http_connection_t* connection = NULL;
    for (int i = 0; i < server->max_connections; i++) {
        if (!server->connections[i].connected) {
            connection = &server->connections[i];
            break;
        }
    }
    if (connection == NULL) {
        receiver_log(server->logger, LOGGER_INFO, "Max connections reached");
        shutdown(fd, SHUT_RDWR);
        close(fd);
        return;
    }
    int local_count = 0;
    int remote_count = 0;
    unsigned char* local_bytes = netutils_get_address(&local, &local_count);
    unsigned char* remote_bytes = netutils_get_address(&remote, &remote_count);
    void* conn = server->callbacks.conn_init(server->callbacks.opaque, local_bytes, local_count, remote_bytes,
                                             remote_count);
    if (conn == NULL) {
        receiver_log(server->logger, LOGGER_INFO, "Connection REJECT");
        shutdown(fd, SHUT_RDWR);
        close(fd);
        return;
    }
    memset(connection, 0, sizeof *connection);
    connection->connected = 1;
    connection->socket = fd;
    connection->conn = conn;
    server->open_connections++;
}

/* Sends all of the text; a peer that takes nothing for a step's wait counts as an error. */
static int send_all(int fd, const char* data, int length) {
    int sent = 0;
    while (sent < length) {
        const ssize_t count = send(fd, data + sent, (size_t)(length - sent), MSG_NOSIGNAL);
        if (count > 0) {
            sent += (int)count;
            continue;
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            struct pollfd wait = {.fd = fd, .events = POLLOUT};
            if (poll(&wait, 1, STEP_WAIT_MS) > 0 && !(wait.revents & (POLLERR | POLLHUP))) {
                continue;
            }
        }
        return -1;
    }
    return 0;
}

static void deliver_mirror_unit(http_server_t* server, http_connection_t* connection) {
    const ReceiverCallbacks* callbacks = receiver_callbacks(server);
    const int length = (int)connection->unit_need;
    if (connection->unit_type == 1 && callbacks->mirror_codec_data != NULL) {
        callbacks->mirror_codec_data(connection->conn, 0, 0, connection->unit, length + 1, 1, 0, 0);
    } else if (connection->unit_type == 0 && callbacks->mirror_video_data != NULL) {
        callbacks->mirror_video_data(connection->conn, connection->unit, length, RECEIVER_VIDEO_MIRROR_FRAME, 0, 0);
    }
}

/* Starts a unit of the given payload size; its buffer holds one zero byte more than the payload. */
static int begin_unit(http_connection_t* connection, unit_stage_t stage, size_t offset, size_t need, size_t extra) {
    connection->unit = calloc(1, offset + need + extra + 1);
    if (connection->unit == NULL) {
        return -1;
    }
    connection->stage = stage;
    connection->unit_have = offset;
    connection->unit_need = offset + need;
    return 0;
}

/* Reads what the socket has, up to the pass budget. Returns 0 to keep the connection, -1 when it was removed. */
static int read_mirror_frames(http_server_t* server, http_connection_t* connection) {
    size_t budget = PASS_BUDGET;
    while (budget > 0) {
        unsigned char* target = NULL;
        size_t wanted = 0;
        if (connection->stage == UNIT_MIRROR_PAYLOAD) {
            target = connection->unit + connection->unit_have;
            wanted = connection->unit_need - connection->unit_have;
        } else {
            target = connection->header + connection->header_have;
            wanted = MIRROR_HEADER_SIZE - connection->header_have;
        }
        if (wanted > budget) {
            wanted = budget;
        }
        const ssize_t count = recv(connection->socket, target, wanted, 0);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return 0;
        }
        if (count <= 0) {
            if (connection->stage == UNIT_MIRROR_PAYLOAD) {
                receiver_log(server->logger, LOGGER_DEBUG, "=================reader packet(close)================");
            }
            close_connection(server, connection);
            return -1;
        }
        budget -= (size_t)count;
        if (connection->stage == UNIT_MIRROR_PAYLOAD) {
            connection->unit_have += (size_t)count;
            if (connection->unit_have == connection->unit_need) {
                deliver_mirror_unit(server, connection);
                reset_unit(connection);
            }
            continue;
        }
        connection->header_have += (size_t)count;
        connection->header_deadline_ms = now_ms() + STEP_WAIT_MS;
        if (connection->header_have < MIRROR_HEADER_SIZE) {
            continue;
        }
        const unsigned char* header = connection->header;
        const uint32_t length = (uint32_t)header[0] | (uint32_t)header[1] << 8 | (uint32_t)header[2] << 16 |
                                (uint32_t)header[3] << 24;
        const int type = header[4];
        reset_unit(connection);
        if (length == 0 || length > HTTP_SERVER_MAX_UNIT) {
            continue;
        }
        if (begin_unit(connection, UNIT_MIRROR_PAYLOAD, 0, length, 0) != 0) {
            close_connection(server, connection);
            return -1;
        }
        connection->unit_type = type;
    }
    return 0;
}

static void deliver_interleaved(http_server_t* server, http_connection_t* connection) {
    const ReceiverCallbacks* callbacks = receiver_callbacks(server);
    unsigned char* buffer = connection->unit;
    const int length = (int)(connection->unit_need - INTERLEAVED_HEADER_SIZE);
    if (connection->unit_type == 1) {
        /* Start-code form: the first L - 4 bytes, then the last 4 bytes as a second unit. */
        static const unsigned char start_code[4] = {0, 0, 0, 1};
        if (callbacks->mirror_codec_data == NULL || length < 4) {
            return;
        }
        memcpy(buffer, start_code, 4);
        memmove(buffer + length + 4, buffer + length, 4);
        memcpy(buffer + length, start_code, 4);
        callbacks->mirror_codec_data(connection->conn, 0, 0, buffer, length + 8, 1, 0, 0);
    } else if (callbacks->mirror_video_data != NULL) {
        callbacks->mirror_video_data(connection->conn, buffer + INTERLEAVED_HEADER_SIZE, length,
                                     RECEIVER_VIDEO_RTP_PACKET, 0, 0);
    }
}

static int push_marker_of(void* conn) {
    const raop_connection_t* raop = conn;
    return raop->kind == RECEIVER_CONNECTION_RAOP ? raop->push_marker : 0;
}

/* Answers a complete request. Returns -1 when the connection was removed. */
static int answer_request(http_server_t* server, http_connection_t* connection) {
    http_response_t* response = NULL;
    http_request_t* request = connection->request;
    connection->request = NULL;
    server->callbacks.conn_request(connection->conn, request, &response);
    http_request_destroy(request);
    if (response == NULL) {
        receiver_log(server->logger, LOGGER_INFO, "Didn't get response");
        return 0;
    }
    int length = 0;
    const char* data = http_response_get_data(response, &length);
    if (data == NULL || send_all(connection->socket, data, length) != 0) {
        receiver_log(server->logger, LOGGER_INFO, "Error in sending data");
    }
    const int disconnect = http_response_get_disconnect(response);
    http_response_destroy(response);
    if (disconnect) {
        receiver_log(server->logger, LOGGER_INFO, "Disconnecting on software request");
        remove_connection(server, connection);
        return -1;
    }
    return 0;
}

/* Handles the input from its start; fresh_from marks where this read's bytes begin, for the "$" test.
 * Returns -1 when the connection was removed. */
static int handle_requests(http_server_t* server, http_connection_t* connection, size_t fresh_from) {
    size_t position = 0;
    int result = 0;
    while (result == 0 && position < connection->input_length) {
        const unsigned char* at = connection->input + position;
        const size_t available = connection->input_length - position;
        if (connection->stage == UNIT_INTERLEAVED_PAYLOAD) {
            size_t take = connection->unit_need - connection->unit_have;
            if (take > available) {
                take = available;
            }
            memcpy(connection->unit + connection->unit_have, at, take);
            connection->unit_have += take;
            position += take;
            if (connection->unit_have == connection->unit_need) {
                deliver_interleaved(server, connection);
                reset_unit(connection);
            }
            continue;
        }
        /* A unit begins where no request is pending, and at the start of every read. */
        const int unit_start = connection->request == NULL || position == fresh_from;
        if (unit_start && at[0] == '$') {
            if (available < INTERLEAVED_HEADER_SIZE) {
                break;
            }
            const size_t length = (size_t)at[2] << 8 | at[3];
            /* Room for the moved last four bytes of a channel-1 packet. */
            if (begin_unit(connection, UNIT_INTERLEAVED_PAYLOAD, INTERLEAVED_HEADER_SIZE, length, 4) != 0) {
                close_connection(server, connection);
                return -1;
            }
            connection->unit_type = at[1];
            position += INTERLEAVED_HEADER_SIZE;
            if (length == 0) {
                deliver_interleaved(server, connection);
                reset_unit(connection);
            }
            continue;
        }
        if (connection->request == NULL) {
            connection->request = http_request_init();
            if (connection->request == NULL) {
                close_connection(server, connection);
                return -1;
            }
        }
        const int taken = http_request_add_data(connection->request, (const char*)at, (int)available);
        position += taken > 0 ? (size_t)taken : 0;
        if (http_request_has_error(connection->request)) {
            receiver_log(server->logger, LOGGER_INFO, "Error in parsing: %d, %s", *(const int32_t*)connection->conn,
                         http_request_get_error_name(connection->request));
            http_request_destroy(connection->request);
            connection->request = NULL;
            if (push_marker_of(connection->conn) != 2) {
                remove_connection(server, connection);
                return -1;
            }
            /* The rest of this read belongs to the broken request. */
            position = connection->input_length;
        } else if (http_request_is_complete(connection->request)) {
            result = answer_request(server, connection);
        } else {
            receiver_log(server->logger, LOGGER_DEBUG, "Request not complete, waiting for more data...");
        }
    }
    if (result != 0) {
        return result;
    }
    memmove(connection->input, connection->input + position, connection->input_length - position);
    connection->input_length -= position;
    return 0;
}

static int read_requests(http_server_t* server, http_connection_t* connection) {
    if (connection->input_capacity < connection->input_length + READ_CHUNK) {
        const size_t capacity = connection->input_length + READ_CHUNK;
        unsigned char* grown = realloc(connection->input, capacity);
        if (grown == NULL) {
            close_connection(server, connection);
            return -1;
        }
        connection->input = grown;
        connection->input_capacity = capacity;
    }
    ssize_t count = 0;
    do {
        count = recv(connection->socket, connection->input + connection->input_length, READ_CHUNK, 0);
    } while (count < 0 && errno == EINTR);
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        return 0;
    }
    if (count <= 0) {
        close_connection(server, connection);
        return -1;
    }
    /* Bytes held back from the last read (a short "$" header) still begin a unit. */
    const size_t fresh_from = connection->input_length > 0 && connection->input[0] == '$' &&
                                      connection->stage == UNIT_NONE
                                  ? 0
                                  : connection->input_length;
    connection->input_length += (size_t)count;
    return handle_requests(server, connection, fresh_from);
}

static int is_running(http_server_t* server) {
    pthread_mutex_lock(&server->run_lock);
    const int running = server->running;
    pthread_mutex_unlock(&server->run_lock);
    return running;
}

static void* http_server_thread(void* argument) {
    http_server_t* server = argument;
    const int slots = server->max_connections + 2;
    struct pollfd* polls = calloc((size_t)slots, sizeof(struct pollfd));
    int* owners = calloc((size_t)slots, sizeof(int));
    while (polls != NULL && owners != NULL && is_running(server)) {
        if (atomic_exchange(&server->drop_all, 0)) {
            for (int i = 0; i < server->max_connections; i++) {
                remove_connection(server, &server->connections[i]);
            }
            continue;
        }
        int count = 0;
        polls[count++] = (struct pollfd){.fd = server->wake_pipe[0], .events = POLLIN};
        if (server->open_connections < server->max_connections) {
            owners[count] = -1;
            polls[count++] = (struct pollfd){.fd = server->server_fd, .events = POLLIN};
        }
        int64_t deadline = 0;
        for (int i = 0; i < server->max_connections; i++) {
            const http_connection_t* connection = &server->connections[i];
            if (connection->connected) {
                owners[count] = i;
                polls[count++] = (struct pollfd){.fd = connection->socket, .events = POLLIN};
                if (connection->header_have > 0 && (deadline == 0 || connection->header_deadline_ms < deadline)) {
                    deadline = connection->header_deadline_ms;
                }
            }
        }
        int timeout = -1;
        if (deadline != 0) {
            const int64_t left = deadline - now_ms();
            timeout = left > 0 ? (int)left : 0;
        }
        const int ready = poll(polls, (nfds_t)count, timeout);
        if (ready < 0 && errno != EINTR) {
            receiver_log(server->logger, LOGGER_INFO, "Error in select");
            break;
        }
        if (ready > 0 && polls[0].revents) {
            drain_wake_pipe(server);
        }
        for (int p = 1; ready > 0 && p < count; p++) {
            if (!polls[p].revents) {
                continue;
            }
            if (owners[p] < 0) {
                accept_connection(server);
                continue;
            }
            http_connection_t* connection = &server->connections[owners[p]];
            if (connection->connected && connection->socket == polls[p].fd) {
                if (server->mode == HTTP_SERVER_MODE_MIRROR) {
                    read_mirror_frames(server, connection);
                } else {
                    read_requests(server, connection);
                }
            }
        }
        /* A mirror-frame header that paused too long ends its connection. */
        const int64_t now = now_ms();
        for (int i = 0; i < server->max_connections; i++) {
            http_connection_t* connection = &server->connections[i];
            if (connection->connected && connection->header_have > 0 && connection->header_deadline_ms <= now) {
                close_connection(server, connection);
            }
        }
    }
    for (int i = 0; i < server->max_connections; i++) {
        if (server->connections[i].connected) {
            receiver_log(server->logger, LOGGER_INFO, "Removing connection for socket %d",
                         server->connections[i].socket);
            remove_connection(server, &server->connections[i]);
        }
    }
    close(server->server_fd);
    server->server_fd = -1;
    free(polls);
    free(owners);
    receiver_log(server->logger, LOGGER_INFO, "Exiting HTTP thread");
    return NULL;
}

int http_server_start(http_server_t* server, unsigned short* port) {
    if (server == NULL || port == NULL) {
        return -1;
    }
    pthread_mutex_lock(&server->run_lock);
    if (server->running || !server->joined) {
        pthread_mutex_unlock(&server->run_lock);
        return 0;
    }
    const int fd = netutils_init_socket(port, 0, 0);
    if (fd < 0) {
        receiver_log(server->logger, LOGGER_ERR, "Error initialising socket %d", errno);
        pthread_mutex_unlock(&server->run_lock);
        return -1;
    }
    if (listen(fd, 5) < 0) {
        receiver_log(server->logger, LOGGER_ERR, "Error listening to IPv4 socket");
        close(fd);
        pthread_mutex_unlock(&server->run_lock);
        return -2;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    receiver_log(server->logger, LOGGER_INFO, "Initialized server socket(s)");
    server->server_fd = fd;
    drain_wake_pipe(server);
    atomic_store(&server->drop_all, 0);
    server->running = 1;
    server->joined = 0;
    if (pthread_create(&server->thread, NULL, http_server_thread, server) != 0) {
        close(fd);
        server->server_fd = -1;
        server->running = 0;
        server->joined = 1;
        pthread_mutex_unlock(&server->run_lock);
        return -1;
    }
    pthread_mutex_unlock(&server->run_lock);
    return 1;
}

void http_server_stop(http_server_t* server) {
    if (server == NULL) {
        return;
    }
    pthread_mutex_lock(&server->run_lock);
    if (server->joined) {
        pthread_mutex_unlock(&server->run_lock);
        return;
    }
    server->running = 0;
    pthread_mutex_unlock(&server->run_lock);
    wake(server);
    pthread_join(server->thread, NULL);
    pthread_mutex_lock(&server->run_lock);
    server->joined = 1;
    pthread_mutex_unlock(&server->run_lock);
}

void http_server_drop_all(http_server_t* server) {
    if (server != NULL) {
        atomic_store(&server->drop_all, 1);
        wake(server);
    }
}

void http_server_destroy(http_server_t* server) {
    if (server == NULL) {
        return;
    }
    http_server_stop(server);
    close(server->wake_pipe[0]);
    close(server->wake_pipe[1]);
    pthread_mutex_destroy(&server->run_lock);
    free(server->connections);
    free(server);
}
