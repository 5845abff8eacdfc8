// The replaced global allocation functions of the host's programs: malloc underneath, every
// block counted by its usable size. A block that would take the count past the limit is not
// kept, and neither it nor a block the system refuses reaches the caller: OutOfMemory is thrown
// instead (the nothrow forms return null). While that exception is being made, the limit is set
// aside, so that the few bytes of its own message can be had.
#include "host/MemoryLimit.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <utility>

namespace zoq {

namespace {

std::atomic<size_t> limitBytes{0};
std::atomic<size_t> inUse{0};
thread_local bool setAside = false;

void* take(size_t size, size_t alignment) {
    if (size == 0) size = 1;
    void* block = nullptr;
    if (alignment <= alignof(std::max_align_t)) {
        block = std::malloc(size);
    } else if (posix_memalign(&block, alignment, size) != 0) {
        block = nullptr;
    }
    if (!block) return nullptr;
    const size_t usable = malloc_usable_size(block);
    const size_t now = inUse.fetch_add(usable, std::memory_order_relaxed) + usable;
    const size_t limit = limitBytes.load(std::memory_order_relaxed);
    if (limit != 0 && now > limit && !setAside) {
        inUse.fetch_sub(usable, std::memory_order_relaxed);
        std::free(block);
        return nullptr;
    }
    return block;
}

void give(void* block) noexcept {
    if (!block) return;
    inUse.fetch_sub(malloc_usable_size(block), std::memory_order_relaxed);
    std::free(block);
}

[[noreturn]] void raiseOutOfMemory() {
    const bool was = std::exchange(setAside, true);
    OutOfMemory failure;
    setAside = was;
    throw failure;
}

void* takeOrRaise(size_t size, size_t alignment) {
    void* block = take(size, alignment);
    if (!block) raiseOutOfMemory();
    return block;
}

}  // namespace

LimitSetAside::LimitSetAside() : was_(std::exchange(setAside, true)) {}
LimitSetAside::~LimitSetAside() {
    setAside = was_;
}

MemoryHeadroom::MemoryHeadroom(size_t bytes) : was_(limitBytes.load(std::memory_order_relaxed)) {
    const size_t wanted = inUse.load(std::memory_order_relaxed) + bytes;
    if (was_ != 0 && wanted > was_) limitBytes.store(wanted, std::memory_order_relaxed);
}
MemoryHeadroom::~MemoryHeadroom() {
    limitBytes.store(was_, std::memory_order_relaxed);
}

void SetMemoryLimit(size_t bytes) {
    limitBytes.store(bytes, std::memory_order_relaxed);
}
size_t MemoryLimit() {
    return limitBytes.load(std::memory_order_relaxed);
}
size_t MemoryInUse() {
    return inUse.load(std::memory_order_relaxed);
}

}  // namespace zoq

void* operator new(size_t size) {
    return zoq::takeOrRaise(size, 0);
}
void* operator new[](size_t size) {
    return zoq::takeOrRaise(size, 0);
}
void* operator new(size_t size, std::align_val_t alignment) {
    return zoq::takeOrRaise(size, static_cast<size_t>(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment) {
    return zoq::takeOrRaise(size, static_cast<size_t>(alignment));
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return zoq::take(size, 0);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return zoq::take(size, 0);
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return zoq::take(size, static_cast<size_t>(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return zoq::take(size, static_cast<size_t>(alignment));
}
void operator delete(void* block) noexcept {
    zoq::give(block);
}
void operator delete[](void* block) noexcept {
    zoq::give(block);
}
void operator delete(void* block, size_t) noexcept {
    zoq::give(block);
}
void operator delete[](void* block, size_t) noexcept {
    zoq::give(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
    zoq::give(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    zoq::give(block);
}
void operator delete(void* block, size_t, std::align_val_t) noexcept {
    zoq::give(block);
}
void operator delete[](void* block, size_t, std::align_val_t) noexcept {
    zoq::give(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    zoq::give(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    zoq::give(block);
}
