#ifndef RECEIVER_HTTP_REQUEST_H
#define RECEIVER_HTTP_REQUEST_H
/* One HTTP or RTSP request, parsed as it arrives. */

#ifdef __cplusplus
extern "C" {
#endif

/* Limits beyond which a request takes the parse-error path. */
#define HTTP_REQUEST_MAX_HEAD 65536
#define HTTP_REQUEST_MAX_BODY (8 * 1024 * 1024)

typedef struct http_request_s http_request_t;

http_request_t* http_request_init(void);
void http_request_destroy(http_request_t* request);

/* Feeds bytes; stops at the end of one request. Returns the count taken. */
int http_request_add_data(http_request_t* request, const char* data, int datalen);
int http_request_is_complete(http_request_t* request);
int http_request_has_error(http_request_t* request);
const char* http_request_get_error_name(http_request_t* request);

const char* http_request_get_method(http_request_t* request);
const char* http_request_get_url(http_request_t* request);
/* Exact or case-free name match; the first header of that name, null when absent. */
const char* http_request_get_header(http_request_t* request, const char* name);
const char* http_request_get_header_nocase(http_request_t* request, const char* name);
const char* http_request_get_data(http_request_t* request, int* datalen);

#ifdef __cplusplus
}
#endif

#endif
