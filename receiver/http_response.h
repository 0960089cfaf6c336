#ifndef RECEIVER_HTTP_RESPONSE_H
#define RECEIVER_HTTP_RESPONSE_H
/* A response text built line by line. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct http_response_s http_response_t;

/* Null when memory runs out. */
http_response_t* http_response_init(const char* protocol, int code, const char* message);
void http_response_destroy(http_response_t* response);
void http_response_add_header(http_response_t* response, const char* name, const char* value);
/* Content-Length and the body when there is one, else only the empty line. */
void http_response_finish(http_response_t* response, const char* data, int datalen);
void http_response_set_disconnect(http_response_t* response, int disconnect);
int http_response_get_disconnect(http_response_t* response);
const char* http_response_get_data(http_response_t* response, int* datalen);

#ifdef __cplusplus
}
#endif

#endif
