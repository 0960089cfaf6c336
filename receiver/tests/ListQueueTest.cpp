#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "receiver/list_queue.h"

namespace {

struct Block {
    int value;
    lq_node link;
};

Block* BlockOf(lq_node* n) {
    return reinterpret_cast<Block*>(reinterpret_cast<char*>(n) - offsetof(Block, link));
}

struct Queue {
    lq_queue q{};
    explicit Queue(int flags) { EXPECT_EQ(lq_init(&q, flags), 0); }
    ~Queue() { lq_destroy(&q); }
};

std::atomic<int> empty_calls{0}, full_calls{0};
void CountEmpty(void* user) {
    EXPECT_EQ(user, &empty_calls);
    empty_calls++;
}
void CountFull(void* user) {
    EXPECT_EQ(user, &full_calls);
    full_calls++;
}
void* Word(auto f) {
    return reinterpret_cast<void*>(f);
}

TEST(ListQueue, EmptyNonBlockingGetReturnsNullAndCallsOnEmptyOnce) {
    Queue q(0);
    empty_calls = 0;
    lq_set_param(&q.q, LQ_PARAM_ON_EMPTY, Word(&CountEmpty), &empty_calls);
    EXPECT_EQ(lq_get(&q.q), nullptr);
    EXPECT_EQ(empty_calls, 1);
    EXPECT_EQ(lq_is_empty(&q.q), 1);
    EXPECT_EQ(lq_capacity(&q.q), 65535);
}

TEST(ListQueue, FullNonBlockingQueueStillTakesEveryNode) {
    struct Case {
        int capacity;
        int puts;
        int full_hooks;
    };
    for (const Case c : {Case{10, 11, 1}, Case{0, 3, 3}}) {
        SCOPED_TRACE(c.capacity);
        Queue q(0);
        full_calls = 0;
        lq_set_param(&q.q, LQ_PARAM_CAPACITY, reinterpret_cast<void*>(static_cast<intptr_t>(c.capacity)), nullptr);
        lq_set_param(&q.q, LQ_PARAM_ON_FULL, Word(&CountFull), &full_calls);
        std::vector<Block> blocks(static_cast<size_t>(c.puts));
        for (Block& b : blocks) {
            EXPECT_EQ(lq_put(&b.link, &q.q), 0);
        }
        EXPECT_EQ(lq_count(&q.q), c.puts);
        EXPECT_EQ(full_calls, c.full_hooks);
        while (lq_get(&q.q)) {
        }
    }
}

TEST(ListQueue, PeeksAndOrder) {
    Queue q(0);
    EXPECT_EQ(lq_peek_first(&q.q), nullptr);
    EXPECT_EQ(lq_peek_last(&q.q), nullptr);
    std::vector<Block> blocks(5);
    lq_put(&blocks[0].link, &q.q);
    EXPECT_EQ(lq_peek_first(&q.q), &blocks[0].link);
    EXPECT_EQ(lq_peek_last(&q.q), &blocks[0].link);
    for (size_t i = 1; i < blocks.size(); i++) {
        blocks[i].value = static_cast<int>(i);
        lq_put(&blocks[i].link, &q.q);
    }
    EXPECT_EQ(lq_peek_first(&q.q), &blocks[0].link);
    EXPECT_EQ(lq_peek_last(&q.q), &blocks[4].link);
    EXPECT_EQ(lq_count(&q.q), 5);
    for (int i = 0; i < 5; i++) {
        lq_node* n = lq_get(&q.q);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(BlockOf(n)->value, i);
    }
    EXPECT_EQ(lq_get(&q.q), nullptr);
    EXPECT_EQ(q.q.first, reinterpret_cast<lq_node*>(&q.q));
}

lq_queue* seen_queue = nullptr;
lq_node* seen_put = nullptr;
lq_node* seen_get = nullptr;
void AfterPut(lq_queue* q, lq_node* n) {
    seen_queue = q;
    seen_put = n;
}
void AfterGet(lq_queue*, lq_node* n) {
    seen_get = n;
}

TEST(ListQueue, HooksAfterPutAndGetAndTheUserWord) {
    Queue q(0);
    int owner = 0;
    lq_set_param(&q.q, LQ_PARAM_AFTER_PUT, Word(&AfterPut), nullptr);
    lq_set_param(&q.q, LQ_PARAM_AFTER_GET, Word(&AfterGet), nullptr);
    lq_set_param(&q.q, LQ_PARAM_USER, &owner, nullptr);
    lq_set_param(&q.q, 99, nullptr, nullptr);
    Block b{};
    lq_put(&b.link, &q.q);
    EXPECT_EQ(seen_queue, &q.q);
    EXPECT_EQ(seen_put, &b.link);
    EXPECT_EQ(lq_get(&q.q), &b.link);
    EXPECT_EQ(seen_get, &b.link);
    EXPECT_EQ(q.q.user, &owner);
}

TEST(ListQueue, BlockingGetWakesOnAPutFromAnotherThread) {
    Queue q(LQ_BLOCK_GET);
    Block b{42, {}};
    std::atomic<bool> got{false};
    std::thread getter([&] {
        lq_node* n = lq_get(&q.q);
        EXPECT_EQ(n, &b.link);
        got = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(got);
    lq_put(&b.link, &q.q);
    getter.join();
    EXPECT_TRUE(got);
}

TEST(ListQueue, AbortEndsABlockedGetWithNull) {
    Queue q(LQ_BLOCK_GET);
    lq_node* result = reinterpret_cast<lq_node*>(1);
    std::thread getter([&] { result = lq_get(&q.q); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    lq_abort_get(&q.q);
    getter.join();
    EXPECT_EQ(result, nullptr);
}

TEST(ListQueue, BlockingPutWaitsForSpaceAndAbortLetsItThrough) {
    Queue q(LQ_BLOCK_PUT);
    lq_set_param(&q.q, LQ_PARAM_CAPACITY, reinterpret_cast<void*>(static_cast<intptr_t>(1)), nullptr);
    Block a{}, b{}, c{};
    lq_put(&a.link, &q.q);
    std::atomic<bool> done{false};
    std::thread putter([&] {
        lq_put(&b.link, &q.q);
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done);
    EXPECT_EQ(lq_get(&q.q), &a.link);
    putter.join();
    EXPECT_EQ(lq_count(&q.q), 1);
    // Full again: an abort wakes the waiting put, which then appends.
    std::thread aborted([&] { lq_put(&c.link, &q.q); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    lq_abort_put(&q.q);
    aborted.join();
    EXPECT_EQ(lq_count(&q.q), 2);
    while (lq_get(&q.q)) {
    }
}

}  // namespace
