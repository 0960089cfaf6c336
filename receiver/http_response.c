#include "receiver/http_response.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct http_response_s {
    char* data;
    int data_size;
    int data_length;
    int disconnect;
    int complete;
    int failed;
};

static void append(http_response_t* response, const char* data, int length) {
    if (response->failed || length <= 0) {
        return;
    }
    if (response->data_length + length > response->data_size) {
        int size = response->data_size;
        while (response->data_length + length > size) {
            size *= 2;
        }
        char* grown = realloc(response->data, (size_t)size);
        if (grown == NULL) {
            /* A truncated response would mislead the sender; send nothing instead. */
            response->failed = 1;
            return;
        }
        response->data = grown;
        response->data_size = size;
    }
    memcpy(response->data + response->data_length, data, (size_t)length);
    response->data_length += length;
}

static void append_text(http_response_t* response, const char* text) {
    append(response, text, (int)strlen(text));
}

http_response_t* http_response_init(const char* protocol, int code, const char* message) {
    http_response_t* response = calloc(1, sizeof(http_response_t));
    if (response == NULL) {
        return NULL;
    }
    response->data_size = 1024;
    response->data = malloc((size_t)response->data_size);
    if (response->data == NULL) {
        free(response);
        return NULL;
    }
    char code_text[8];
    snprintf(code_text, sizeof code_text, "%d", code >= 0 && code <= 999 ? code : 500);
    append_text(response, protocol);
    append_text(response, " ");
    append_text(response, code_text);
    append_text(response, " ");
    append_text(response, message);
    append_text(response, "\r\n");
    return response;
}

void http_response_destroy(http_response_t* response) {
    if (response != NULL) {
        free(response->data);
        free(response);
    }
}

void http_response_add_header(http_response_t* response, const char* name, const char* value) {
    if (response == NULL || name == NULL || value == NULL) {
        return;
    }
    append_text(response, name);
    append_text(response, ": ");
    append_text(response, value);
    append_text(response, "\r\n");
}

void http_response_finish(http_response_t* response, const char* data, int datalen) {
    if (response == NULL) {
        return;
    }
    if (data != NULL && datalen > 0) {
        char length_text[16];
        snprintf(length_text, sizeof length_text, "%d", datalen);
        http_response_add_header(response, "Content-Length", length_text);
        append_text(response, "\r\n");
        append(response, data, datalen);
    } else {
        append_text(response, "\r\n");
    }
    response->complete = 1;
}

void http_response_set_disconnect(http_response_t* response, int disconnect) {
    if (response != NULL) {
        response->disconnect = !!disconnect;
    }
}

int http_response_get_disconnect(http_response_t* response) {
    return response != NULL && response->disconnect;
}

const char* http_response_get_data(http_response_t* response, int* datalen) {
    if (response == NULL || response->failed) {
        if (datalen != NULL) {
            *datalen = 0;
        }
        return NULL;
    }
    if (datalen != NULL) {
        *datalen = response->data_length;
    }
    return response->data;
}
