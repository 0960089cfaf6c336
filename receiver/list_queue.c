#include "receiver/list_queue.h"

#include <stdint.h>

/* The mutex behind the module's four private functions: unnamed, not owned at creation. */
static int mutex_create(pthread_mutex_t *m) {
    return pthread_mutex_init(m, NULL) == 0 ? 0 : -1;
}
static void mutex_lock(pthread_mutex_t *m) {
    pthread_mutex_lock(m);
}
static void mutex_unlock(pthread_mutex_t *m) {
    pthread_mutex_unlock(m);
}
static void mutex_close(pthread_mutex_t *m) {
    pthread_mutex_destroy(m);
}

static int event_create(lq_event *e) {
    if (pthread_mutex_init(&e->mutex, NULL) != 0) {
        return -1;
    }
    if (pthread_cond_init(&e->cond, NULL) != 0) {
        pthread_mutex_destroy(&e->mutex);
        return -1;
    }
    e->signalled = 0;
    return 0;
}
static void event_close(lq_event *e) {
    pthread_cond_destroy(&e->cond);
    pthread_mutex_destroy(&e->mutex);
}
static void event_set(lq_event *e) {
    pthread_mutex_lock(&e->mutex);
    e->signalled = 1;
    pthread_cond_broadcast(&e->cond);
    pthread_mutex_unlock(&e->mutex);
}
/* Waits until set, then resets it (the waiter's half of a manual-reset event). */
static void event_wait_and_reset(lq_event *e) {
    pthread_mutex_lock(&e->mutex);
    while (!e->signalled) {
        pthread_cond_wait(&e->cond, &e->mutex);
    }
    e->signalled = 0;
    pthread_mutex_unlock(&e->mutex);
}

static int default_is_full(lq_queue *q) {
    return __atomic_load_n(&q->count, __ATOMIC_RELAXED) >= __atomic_load_n(&q->capacity, __ATOMIC_RELAXED);
}
static int default_is_empty(lq_queue *q) {
    return __atomic_load_n(&q->count, __ATOMIC_RELAXED) == 0;
}

static lq_node *sentinel(lq_queue *q) {
    return (lq_node *)(void *)q;
}

int lq_init(lq_queue *q, int flags) {
    if (mutex_create(&q->mutex) != 0) {
        return -1;
    }
    if ((flags & LQ_BLOCK_GET) && event_create(&q->not_empty) != 0) {
        mutex_close(&q->mutex);
        return -1;
    }
    if ((flags & LQ_BLOCK_PUT) && event_create(&q->space) != 0) {
        if (flags & LQ_BLOCK_GET) {
            event_close(&q->not_empty);
        }
        mutex_close(&q->mutex);
        return -1;
    }
    q->first = q->last = sentinel(q);
    q->count = 0;
    q->flags = flags;
    q->capacity = 65535;
    q->is_full = default_is_full;
    q->is_empty = default_is_empty;
    return 0;
}

void lq_set_param(lq_queue *q, int index, void *value, void *user) {
    mutex_lock(&q->mutex);
    switch (index) {
    case LQ_PARAM_CAPACITY:
        __atomic_store_n(&q->capacity, (int)(intptr_t)value, __ATOMIC_RELAXED);
        break;
    case LQ_PARAM_ON_EMPTY:
        q->on_empty = (void (*)(void *))value;
        q->on_empty_user = user;
        break;
    case LQ_PARAM_ON_FULL:
        q->on_full = (void (*)(void *))value;
        q->on_full_user = user;
        break;
    case LQ_PARAM_AFTER_PUT:
        q->after_put = (void (*)(lq_queue *, lq_node *))value;
        break;
    case LQ_PARAM_AFTER_GET:
        q->after_get = (void (*)(lq_queue *, lq_node *))value;
        break;
    case LQ_PARAM_USER:
        q->user = value;
        break;
    default:
        break;
    }
    mutex_unlock(&q->mutex);
}

void lq_destroy(lq_queue *q) {
    if (q->flags & LQ_BLOCK_GET) {
        event_close(&q->not_empty);
    }
    if (q->flags & LQ_BLOCK_PUT) {
        event_close(&q->space);
    }
    mutex_close(&q->mutex);
}

static int put_aborted(lq_queue *q) {
    mutex_lock(&q->mutex);
    int aborted = q->put_abort;
    mutex_unlock(&q->mutex);
    return aborted;
}

int lq_put(lq_node *node, lq_queue *q) {
    int flags = q->flags;
    int full = q->is_full(q);
    if (flags & LQ_BLOCK_PUT) {
        while (full) {
            if (q->on_full) {
                q->on_full(q->on_full_user);
            }
            event_wait_and_reset(&q->space);
            if (put_aborted(q)) {
                break;
            }
            full = q->is_full(q);
        }
    } else if (full && q->on_full) {
        /* A queue that does not block on put never refuses a node. */
        q->on_full(q->on_full_user);
    }
    mutex_lock(&q->mutex);
    node->next = sentinel(q);
    node->prev = q->last;
    q->last->next = node;
    q->last = node;
    __atomic_store_n(&q->count, q->count + 1, __ATOMIC_RELAXED);
    mutex_unlock(&q->mutex);
    if (flags & LQ_BLOCK_GET) {
        event_set(&q->not_empty);
    }
    if (q->after_put) {
        q->after_put(q, node);
    }
    return 0;
}

lq_node *lq_get(lq_queue *q) {
    mutex_lock(&q->mutex);
    int flags = q->flags;
    int empty = q->is_empty(q);
    if (empty && !(flags & LQ_BLOCK_GET)) {
        mutex_unlock(&q->mutex);
        if (q->on_empty) {
            q->on_empty(q->on_empty_user);
        }
        return NULL;
    }
    while (empty) {
        if (q->on_empty) {
            mutex_unlock(&q->mutex);
            q->on_empty(q->on_empty_user);
            mutex_lock(&q->mutex);
        }
        mutex_unlock(&q->mutex);
        event_wait_and_reset(&q->not_empty);
        mutex_lock(&q->mutex);
        empty = q->is_empty(q);
        if (q->get_abort) {
            break;
        }
    }
    if (empty) {
        mutex_unlock(&q->mutex);
        return NULL;
    }
    lq_node *node = q->first;
    node->prev->next = node->next;
    node->next->prev = node->prev;
    __atomic_store_n(&q->count, q->count - 1, __ATOMIC_RELAXED);
    mutex_unlock(&q->mutex);
    if (flags & LQ_BLOCK_PUT) {
        event_set(&q->space);
    }
    if (q->after_get) {
        q->after_get(q, node);
    }
    return node;
}

int lq_is_empty(lq_queue *q) {
    return __atomic_load_n(&q->count, __ATOMIC_RELAXED) == 0 ? 1 : 0;
}

int lq_count(lq_queue *q) {
    return __atomic_load_n(&q->count, __ATOMIC_RELAXED);
}

int lq_capacity(lq_queue *q) {
    return __atomic_load_n(&q->capacity, __ATOMIC_RELAXED);
}

lq_node *lq_peek_first(lq_queue *q) {
    mutex_lock(&q->mutex);
    lq_node *node = q->first == sentinel(q) ? NULL : q->first;
    mutex_unlock(&q->mutex);
    return node;
}

lq_node *lq_peek_last(lq_queue *q) {
    mutex_lock(&q->mutex);
    lq_node *node = q->last == sentinel(q) ? NULL : q->last;
    mutex_unlock(&q->mutex);
    return node;
}

void lq_abort_get(lq_queue *q) {
    mutex_lock(&q->mutex);
    q->get_abort = 1;
    mutex_unlock(&q->mutex);
    if (q->flags & LQ_BLOCK_GET) {
        event_set(&q->not_empty);
    }
}

void lq_abort_put(lq_queue *q) {
    mutex_lock(&q->mutex);
    q->put_abort = 1;
    mutex_unlock(&q->mutex);
    if (q->flags & LQ_BLOCK_PUT) {
        event_set(&q->space);
    }
}
