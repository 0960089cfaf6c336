#include "receiver/logger.h"

#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include "platform/log/LogC.h"

struct logger_s {
    pthread_mutex_t lock;
    int level;
};

logger_t* logger_init(void) {
    logger_t* logger = calloc(1, sizeof(logger_t));
    if (logger == NULL) {
        return NULL;
    }
    pthread_mutex_init(&logger->lock, NULL);
    logger->level = LOGGER_WARNING;
    return logger;
}

void logger_destroy(logger_t* logger) {
    if (logger == NULL) {
        return;
    }
    pthread_mutex_destroy(&logger->lock);
    free(logger);
}

void logger_set_level(logger_t* logger, int level) {
    if (logger == NULL) {
        return;
    }
    pthread_mutex_lock(&logger->lock);
    logger->level = level;
    pthread_mutex_unlock(&logger->lock);
}

void receiver_log(logger_t* logger, int level, const char* format, ...) {
    char message[4096];
    va_list arguments;
    if (logger != NULL) {
        pthread_mutex_lock(&logger->lock);
        if (level > logger->level) {
            pthread_mutex_unlock(&logger->lock);
            return;
        }
    }
    va_start(arguments, format);
    vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    if (logger != NULL) {
        pthread_mutex_unlock(&logger->lock);
    }
    /* UTF-8 goes out unchanged; the suite's logger adds the program name and the newline. */
    platform_log_write_stdout(level, message);
}
