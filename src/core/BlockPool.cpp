#include "core/BlockPool.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace core {

struct BlockPool::Chunk {
    Chunk* prev = nullptr;
    Chunk* next = nullptr;
    void* freeBlocks = nullptr; // singly linked through the blocks themselves
    size_t live = 0;
    size_t carved = 0; // blocks handed out at least once; the rest were never touched
    bool open = false;
};

namespace {

size_t roundUp(size_t n, size_t to) {
    return (n + to - 1) / to * to;
}

void* mapAligned(size_t size, bool hugePage) {
    // Twice the size, then the unaligned ends go back.
    void* raw = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = roundUp(start, size);
    if (aligned > start) munmap(raw, aligned - start);
    const uintptr_t end = start + 2 * size;
    if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - aligned - size);
    // A chunk is one huge page where the kernel gives them on request: one
    // fault instead of 512, each of which is dear on a virtual machine (a
    // million-object plot import took less than half the time). A pool's
    // first chunk is not: a huge page is cleared whole at its first touch,
    // and most pools (a few defaults, the start's one plate) never fill one.
    madvise(reinterpret_cast<void*>(aligned), size, hugePage ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

} // namespace

BlockPool::BlockPool(size_t blockSize)
    : blockSize_(roundUp(blockSize < sizeof(void*) ? sizeof(void*) : blockSize, alignof(std::max_align_t))),
      firstOffset_(roundUp(sizeof(Chunk), alignof(std::max_align_t))) {
    blocksPerChunk_ = (kChunkSize - firstOffset_) / blockSize_;
}

BlockPool::~BlockPool() {
    // Blocks still alive at exit (program-wide objects) keep their memory.
    if (spare_) munmap(spare_, kChunkSize);
}

size_t BlockPool::chunkCount() const {
    const std::lock_guard lock(mutex_);
    return chunks_;
}

BlockPool::Chunk* BlockPool::newChunk() {
    if (spare_) {
        Chunk* c = spare_;
        spare_ = nullptr;
        return new (c) Chunk();
    }
    void* memory = mapAligned(kChunkSize, chunks_ > 0);
    if (!memory) throw std::bad_alloc();
    ++chunks_;
    return new (memory) Chunk();
}

void BlockPool::link(Chunk* c) {
    c->prev = nullptr;
    c->next = open_;
    if (open_) open_->prev = c;
    open_ = c;
    c->open = true;
}

void BlockPool::unlink(Chunk* c) {
    if (c->prev) c->prev->next = c->next;
    if (c->next) c->next->prev = c->prev;
    if (open_ == c) open_ = c->next;
    c->prev = c->next = nullptr;
    c->open = false;
}

void* BlockPool::allocate() {
    const std::lock_guard lock(mutex_);
    if (blocksPerChunk_ == 0) throw std::bad_alloc();
    if (!open_) link(newChunk());
    Chunk* c = open_;
    void* block;
    if (c->freeBlocks) {
        block = c->freeBlocks;
        c->freeBlocks = *static_cast<void**>(block);
    } else {
        block = reinterpret_cast<char*>(c) + firstOffset_ + c->carved * blockSize_;
        ++c->carved;
    }
    ++c->live;
    if (!c->freeBlocks && c->carved == blocksPerChunk_) unlink(c);
    return block;
}

void BlockPool::deallocate(void* block) noexcept {
    if (!block) return;
    const std::lock_guard lock(mutex_);
    auto* c = reinterpret_cast<Chunk*>(reinterpret_cast<uintptr_t>(block) & ~(uintptr_t(kChunkSize) - 1));
    *static_cast<void**>(block) = c->freeBlocks;
    c->freeBlocks = block;
    --c->live;
    if (c->live == 0) {
        if (c->open) unlink(c);
        if (!spare_) {
            spare_ = c;
        } else {
            munmap(c, kChunkSize);
            --chunks_;
        }
        return;
    }
    if (!c->open) link(c);
}

} // namespace core
