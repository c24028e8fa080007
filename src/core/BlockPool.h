#pragma once
// Blocks of one size carved from 2 MB chunks, with no header per block and no
// search through the general allocator's bins: a job of a million objects (an
// imported plot file, its undo copy) otherwise spends much of its time there.
#include <cstddef>
#include <mutex>

namespace core {

class BlockPool {
  public:
    explicit BlockPool(size_t blockSize);
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // Throws std::bad_alloc when no memory is left.
    void* allocate();
    void deallocate(void* block) noexcept;

    size_t blockSize() const { return blockSize_; }
    size_t chunkCount() const;
    static constexpr size_t kChunkSize = size_t(2) << 20;

  private:
    struct Chunk;
    Chunk* newChunk();
    void link(Chunk* c);
    void unlink(Chunk* c);

    size_t blockSize_;
    size_t blocksPerChunk_;
    size_t firstOffset_;
    Chunk* open_ = nullptr;  // chunks with room, most recently freed into first
    Chunk* spare_ = nullptr; // one empty chunk kept back, so a loop of new and delete does not map and unmap
    size_t chunks_ = 0;
    mutable std::mutex mutex_;
};

} // namespace core
