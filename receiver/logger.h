#ifndef RECEIVER_LOGGER_H
#define RECEIVER_LOGGER_H
/* The receiver's logger: a level filter in front of the suite's logger, written to standard output. */

#ifdef __cplusplus
extern "C" {
#endif

#define LOGGER_ERR 3
#define LOGGER_WARNING 4
#define LOGGER_INFO 6
#define LOGGER_DEBUG 7

typedef struct logger_s logger_t;

logger_t* logger_init(void);
void logger_destroy(logger_t* logger);
void logger_set_level(logger_t* logger, int level);

/* A null logger (the player's) writes every message; SELVARA_LOG still decides what shows. */
void receiver_log(logger_t* logger, int level, const char* format, ...) __attribute__((format(printf, 3, 4)));

#ifdef __cplusplus
}
#endif

#endif
