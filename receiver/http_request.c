#include "receiver/http_request.h"

#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "llhttp.h"

/* A growing text; the last byte is always a terminating zero. */
typedef struct {
    char* text;
    size_t length;
} text_t;

typedef struct {
    text_t name;
    text_t value;
} header_t;

struct http_request_s {
    llhttp_t parser;
    const char* method;
    text_t url;
    header_t* headers;
    int header_count;
    int header_capacity;
    int in_value;
    text_t body;
    size_t head_bytes;
    int complete;
};

static int text_append(text_t* text, const char* at, size_t length) {
    char* grown = realloc(text->text, text->length + length + 1);
    if (grown == NULL) {
        return -1;
    }
    memcpy(grown + text->length, at, length);
    text->length += length;
    grown[text->length] = '\0';
    text->text = grown;
    return 0;
}

static http_request_t* owner_of(llhttp_t* parser) {
    return parser->data;
}

static int count_head(http_request_t* request, size_t length) {
    request->head_bytes += length;
    if (request->head_bytes > HTTP_REQUEST_MAX_HEAD) {
        llhttp_set_error_reason(&request->parser, "request head too large");
        return HPE_USER;
    }
    return 0;
}

static int on_url(llhttp_t* parser, const char* at, size_t length) {
    http_request_t* request = owner_of(parser);
    if (count_head(request, length) != 0) {
        return HPE_USER;
    }
    return text_append(&request->url, at, length) == 0 ? 0 : HPE_USER;
}

static int on_header_field(llhttp_t* parser, const char* at, size_t length) {
    http_request_t* request = owner_of(parser);
    if (count_head(request, length) != 0) {
        return HPE_USER;
    }
    /* A name piece after a value starts the next header. */
    if (request->header_count == 0 || request->in_value) {
        if (request->header_count == request->header_capacity) {
            const int capacity = request->header_capacity > 0 ? request->header_capacity * 2 : 8;
            header_t* grown = realloc(request->headers, (size_t)capacity * sizeof(header_t));
            if (grown == NULL) {
                return HPE_USER;
            }
            request->headers = grown;
            request->header_capacity = capacity;
        }
        memset(&request->headers[request->header_count], 0, sizeof(header_t));
        request->header_count++;
        request->in_value = 0;
    }
    return text_append(&request->headers[request->header_count - 1].name, at, length) == 0 ? 0 : HPE_USER;
}

static int on_header_value(llhttp_t* parser, const char* at, size_t length) {
    http_request_t* request = owner_of(parser);
    if (count_head(request, length) != 0 || request->header_count == 0) {
        return HPE_USER;
    }
    request->in_value = 1;
    return text_append(&request->headers[request->header_count - 1].value, at, length) == 0 ? 0 : HPE_USER;
}

static int on_body(llhttp_t* parser, const char* at, size_t length) {
    http_request_t* request = owner_of(parser);
    if (request->body.length + length > HTTP_REQUEST_MAX_BODY) {
        llhttp_set_error_reason(parser, "request body too large");
        return HPE_USER;
    }
    return text_append(&request->body, at, length) == 0 ? 0 : HPE_USER;
}

static int on_message_complete(llhttp_t* parser) {
    http_request_t* request = owner_of(parser);
    request->method = llhttp_method_name((llhttp_method_t)parser->method);
    request->complete = 1;
    /* One request per object: the next one's bytes stay with the caller. */
    return HPE_PAUSED;
}

static llhttp_settings_t parser_settings;
static pthread_once_t parser_settings_once = PTHREAD_ONCE_INIT;

static void init_settings(void) {
    llhttp_settings_init(&parser_settings);
    parser_settings.on_url = on_url;
    parser_settings.on_header_field = on_header_field;
    parser_settings.on_header_value = on_header_value;
    parser_settings.on_body = on_body;
    parser_settings.on_message_complete = on_message_complete;
}

/* Every server thread parses with the same settings, made once. */
static const llhttp_settings_t* settings(void) {
    pthread_once(&parser_settings_once, init_settings);
    return &parser_settings;
}

http_request_t* http_request_init(void) {
    http_request_t* request = calloc(1, sizeof(http_request_t));
    if (request == NULL) {
        return NULL;
    }
    llhttp_init(&request->parser, HTTP_REQUEST, settings());
    llhttp_set_lenient_keep_alive(&request->parser, 1);
    request->parser.data = request;
    return request;
}

void http_request_destroy(http_request_t* request) {
    if (request == NULL) {
        return;
    }
    for (int i = 0; i < request->header_count; i++) {
        free(request->headers[i].name.text);
        free(request->headers[i].value.text);
    }
    free(request->headers);
    free(request->url.text);
    free(request->body.text);
    free(request);
}

int http_request_add_data(http_request_t* request, const char* data, int datalen) {
    if (request == NULL || data == NULL || datalen <= 0 || request->complete || http_request_has_error(request)) {
        return 0;
    }
    const llhttp_errno_t result = llhttp_execute(&request->parser, data, (size_t)datalen);
    if (result == HPE_PAUSED) {
        return (int)(llhttp_get_error_pos(&request->parser) - data);
    }
    if (result != HPE_OK) {
        const char* position = llhttp_get_error_pos(&request->parser);
        return position != NULL && position >= data && position <= data + datalen ? (int)(position - data) : datalen;
    }
    return datalen;
}

int http_request_is_complete(http_request_t* request) {
    return request != NULL && request->complete;
}

int http_request_has_error(http_request_t* request) {
    if (request == NULL) {
        return 0;
    }
    const llhttp_errno_t error = llhttp_get_errno(&request->parser);
    return error != HPE_OK && error != HPE_PAUSED;
}

const char* http_request_get_error_name(http_request_t* request) {
    return request != NULL ? llhttp_errno_name(llhttp_get_errno(&request->parser)) : NULL;
}

const char* http_request_get_method(http_request_t* request) {
    return request != NULL ? request->method : NULL;
}

const char* http_request_get_url(http_request_t* request) {
    return request != NULL ? request->url.text : NULL;
}

static const char* find_header(http_request_t* request, const char* name, int (*compare)(const char*, const char*)) {
    if (request == NULL || name == NULL) {
        return NULL;
    }
    for (int i = 0; i < request->header_count; i++) {
        const char* header_name = request->headers[i].name.text;
        if (header_name != NULL && compare(header_name, name) == 0) {
            const char* value = request->headers[i].value.text;
            return value != NULL ? value : "";
        }
    }
    return NULL;
}

const char* http_request_get_header(http_request_t* request, const char* name) {
    return find_header(request, name, strcmp);
}

const char* http_request_get_header_nocase(http_request_t* request, const char* name) {
    return find_header(request, name, strcasecmp);
}

const char* http_request_get_data(http_request_t* request, int* datalen) {
    if (datalen != NULL) {
        *datalen = request != NULL ? (int)request->body.length : 0;
    }
    return request != NULL ? request->body.text : NULL;
}
