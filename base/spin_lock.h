// A lock that spins instead of sleeping: the split code holds its locks for microseconds,
// and a waiter put to sleep takes far longer than that to wake. A waiter that spins for
// long yields the processor, so more threads than processors still make progress.
#pragma once
#include <atomic>
#include <mutex>   // std::lock_guard, with which it is taken
#include <thread>

struct SpinLock {
    std::atomic<bool> locked{false};

    bool try_lock() { return !locked.load(std::memory_order_relaxed) && !locked.exchange(true, std::memory_order_acquire); }

    void lock() {
        int spins = 0;
        while (!try_lock()) {
            if (++spins < 64) {
#if defined(__x86_64__) || defined(__i386__)
                __builtin_ia32_pause();
#endif
            } else {
                spins = 0;
                std::this_thread::yield();
            }
        }
    }

    void unlock() { locked.store(false, std::memory_order_release); }
};
