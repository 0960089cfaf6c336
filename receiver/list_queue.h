#ifndef RECEIVER_LIST_QUEUE_H
#define RECEIVER_LIST_QUEUE_H
/* The player's list queue: a mutex-guarded doubly linked FIFO of caller-owned nodes. The queue never
   allocates, copies or frees a node; owners embed lq_node in their own blocks. */

#include <pthread.h>

#ifdef __cplusplus
extern "C" {
#endif

#define LQ_BLOCK_GET 1
#define LQ_BLOCK_PUT 2

#define LQ_PARAM_CAPACITY 0
#define LQ_PARAM_ON_EMPTY 1
#define LQ_PARAM_ON_FULL 2
#define LQ_PARAM_AFTER_PUT 3
#define LQ_PARAM_AFTER_GET 4
#define LQ_PARAM_USER 5

typedef struct lq_node {
    struct lq_node *next;
    struct lq_node *prev;
} lq_node;

/* A manual-reset event: set stays set until the waiter resets it. */
typedef struct lq_event {
    pthread_mutex_t mutex;
    pthread_cond_t cond;
    int signalled;
} lq_event;

typedef struct lq_queue lq_queue;

struct lq_queue {
    lq_node *first; /* the record is the ring's sentinel: its first two words are the link */
    lq_node *last;
    pthread_mutex_t mutex;
    int count;
    int capacity;
    int flags;
    lq_event not_empty;
    lq_event space;
    int (*is_full)(lq_queue *q);
    int (*is_empty)(lq_queue *q);
    void (*on_full)(void *user);
    void (*on_empty)(void *user);
    void (*after_put)(lq_queue *q, lq_node *node);
    void (*after_get)(lq_queue *q, lq_node *node);
    void *on_empty_user;
    void *on_full_user;
    int get_abort; /* read and written under mutex */
    int put_abort;
    void *user;
};

/* The caller zeroes the record first. 0, or -1 when the mutex or an event cannot be made. */
int lq_init(lq_queue *q, int flags);
void lq_set_param(lq_queue *q, int index, void *value, void *user);
void lq_destroy(lq_queue *q);
int lq_put(lq_node *node, lq_queue *q);
lq_node *lq_get(lq_queue *q);
int lq_is_empty(lq_queue *q);
int lq_count(lq_queue *q);
int lq_capacity(lq_queue *q);
lq_node *lq_peek_first(lq_queue *q);
lq_node *lq_peek_last(lq_queue *q);

/* The owner's way to end blocked waits: sets the abort flag and wakes the waiters. */
void lq_abort_get(lq_queue *q);
void lq_abort_put(lq_queue *q);

#ifdef __cplusplus
}
#endif

#endif
