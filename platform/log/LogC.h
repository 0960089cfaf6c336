#ifndef PLATFORM_LOG_LOGC_H
#define PLATFORM_LOG_LOGC_H
/* The C face of the suite's logger, for the receiver's C modules. Levels as syslog numbers them. */

#ifdef __cplusplus
extern "C" {
#endif

#define PLATFORM_LOG_ERROR 3
#define PLATFORM_LOG_WARNING 4
#define PLATFORM_LOG_INFO 6
#define PLATFORM_LOG_DEBUG 7

int platform_log_enabled(int level);
void platform_log_write(int level, const char* text);
/* The same line and threshold, on standard output whatever the program chose. */
void platform_log_write_stdout(int level, const char* text);

#ifdef __cplusplus
}
#endif

#endif
