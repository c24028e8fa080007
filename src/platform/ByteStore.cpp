/*
 * Keeps the buffer in one anonymous mapping that grows by doubling and is returned whole by clear.
 */
#include "platform/ByteStore.h"

#include <new>

#include <sys/mman.h>

namespace platform {

namespace {
constexpr int64_t kFirstCapacity = int64_t(1) << 16;
constexpr int64_t kHugePage = int64_t(2) << 20;
} // namespace

ByteStore::~ByteStore() {
    clear();
}

void ByteStore::clear() {
    if (data_) ::munmap(data_, size_t(capacity_));
    data_ = nullptr;
    size_ = capacity_ = 0;
}

// Growth may move the mapping, so pointers from data() do not outlive an append.
void ByteStore::reserve(int64_t needed) {
    int64_t capacity = capacity_ ? capacity_ * 2 : kFirstCapacity;
    // From 65536 bytes, a need of 200000 gives 131072, then 262144.
    while (capacity < needed)
        capacity *= 2;
    void* p =
        data_ ? ::mremap(data_, size_t(capacity_), size_t(capacity), MREMAP_MAYMOVE)
              : ::mmap(nullptr, size_t(capacity), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // Thrown before any member changes, so the old bytes stay valid.
    if (p == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<char*>(p);
    capacity_ = capacity;
    // Fewer page faults for large jobs; a refusal only costs speed.
    if (hugePages_ && capacity_ >= kHugePage) ::madvise(data_, size_t(capacity_), MADV_HUGEPAGE);
}

} // namespace platform
