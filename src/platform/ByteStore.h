#pragma once
// A growable byte buffer for jobs that can reach hundreds of megabytes. It
// grows by remapping its pages instead of copying them, and asks for huge
// pages once it passes 2 MiB, so appending stays close to the speed of
// writing the bytes out.
#include <cstdint>
#include <cstring>

namespace platform {

class ByteStore {
  public:
    ByteStore() = default;
    // hugePages false: the system's plain pages only (to measure what asking buys).
    explicit ByteStore(bool hugePages) : hugePages_(hugePages) {}
    ~ByteStore();
    ByteStore(const ByteStore&) = delete;
    ByteStore& operator=(const ByteStore&) = delete;

    void append(char c) {
        if (size_ == capacity_) reserve(size_ + 1);
        data_[size_++] = c;
    }
    void append(const char* bytes, int64_t n) {
        if (n <= 0) return;
        if (capacity_ - size_ < n) reserve(size_ + n);
        std::memcpy(data_ + size_, bytes, size_t(n));
        size_ += n;
    }
    // Size 0; the memory goes back to the system.
    void clear();
    const char* data() const { return data_; }
    int64_t size() const { return size_; }

  private:
    // Throws std::bad_alloc when the system has no memory left.
    void reserve(int64_t needed);

    char* data_ = nullptr;
    int64_t size_ = 0;
    int64_t capacity_ = 0;
    bool hugePages_ = true;
};

} // namespace platform
