#pragma once
// One entry of an object's group history: a group the object belonged to
// before its current one; and the list of them an object carries.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <utility>

struct TGroupData {
    int32_t GroupId = 0;
    int32_t GroupIndex = 0;
    uint8_t UserGroup = 0; // set after construction by the grouping code

    TGroupData() = default;
    TGroupData(int32_t id, int32_t index) : GroupId(id), GroupIndex(index) {}
    bool operator==(const TGroupData&) const = default;
};

// The group history, oldest first, with the vector operations its users need.
// Nearly every history holds no entry or one (an imported or grouped object):
// one entry lives in the list itself, so that a million grouped objects cost
// no heap block each; longer histories move to the heap.
class TGroupHistory {
  public:
    using value_type = TGroupData;
    using size_type = size_t;
    using reference = TGroupData&;
    using const_reference = const TGroupData&;
    using iterator = TGroupData*;
    using const_iterator = const TGroupData*;

    TGroupHistory() noexcept = default;
    TGroupHistory(std::initializer_list<TGroupData> entries) {
        reserve(entries.size());
        for (const TGroupData& g : entries)
            push_back(g);
    }
    TGroupHistory(const TGroupHistory& other) {
        reserve(other.size());
        std::copy(other.begin(), other.end(), data());
        setSize(other.size());
    }
    TGroupHistory(TGroupHistory&& other) noexcept { takeFrom(other); }
    TGroupHistory& operator=(const TGroupHistory& other) {
        if (this != &other) {
            clear();
            reserve(other.size());
            std::copy(other.begin(), other.end(), data());
            setSize(other.size());
        }
        return *this;
    }
    TGroupHistory& operator=(TGroupHistory&& other) noexcept {
        if (this != &other) {
            release();
            takeFrom(other);
        }
        return *this;
    }
    // Also gives back the heap room, as assigning a fresh vector would.
    TGroupHistory& operator=(std::initializer_list<TGroupData> entries) {
        TGroupHistory fresh(entries);
        swap(fresh);
        return *this;
    }
    ~TGroupHistory() { release(); }

    size_t size() const { return size_ & kCountMask; }
    bool empty() const { return size() == 0; }
    size_t capacity() const { return onHeap() ? heapCapacity() : 1; }

    TGroupData* data() { return onHeap() ? heapData() : inlineData(); }
    const TGroupData* data() const { return onHeap() ? heapData() : inlineData(); }
    iterator begin() { return data(); }
    iterator end() { return data() + size(); }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size(); }
    TGroupData& operator[](size_t i) { return data()[i]; }
    const TGroupData& operator[](size_t i) const { return data()[i]; }
    TGroupData& front() { return data()[0]; }
    const TGroupData& front() const { return data()[0]; }
    TGroupData& back() { return data()[size() - 1]; }
    const TGroupData& back() const { return data()[size() - 1]; }

    void reserve(size_t n) {
        if (n > capacity()) grow(n);
    }
    void push_back(const TGroupData& entry) {
        const TGroupData copy = entry; // entry may lie in the room that grow() gives back
        if (size() == capacity()) grow(std::max<size_t>(2, 2 * capacity()));
        new (data() + size()) TGroupData(copy);
        setSize(size() + 1);
    }
    template <typename... Args> TGroupData& emplace_back(Args&&... args) {
        push_back(TGroupData(std::forward<Args>(args)...));
        return back();
    }
    void pop_back() { setSize(size() - 1); }
    // Keeps the room, as a vector does.
    void clear() { setSize(0); }
    void resize(size_t n) {
        reserve(n);
        for (size_t i = size(); i < n; ++i)
            new (data() + i) TGroupData();
        setSize(n);
    }
    void swap(TGroupHistory& other) noexcept {
        std::swap(bytes_, other.bytes_);
        std::swap(size_, other.size_);
    }

    friend bool operator==(const TGroupHistory& a, const TGroupHistory& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

  private:
    // bytes_ holds the one entry, or the heap block's address and capacity.
    static constexpr uint32_t kHeapFlag = 0x80000000u;
    static constexpr uint32_t kCountMask = ~kHeapFlag;
    static_assert(sizeof(TGroupData) >= sizeof(TGroupData*) + sizeof(uint32_t));

    bool onHeap() const { return (size_ & kHeapFlag) != 0; }
    void setSize(size_t n) { size_ = (size_ & kHeapFlag) | uint32_t(n); }
    TGroupData* inlineData() { return std::launder(reinterpret_cast<TGroupData*>(bytes_)); }
    const TGroupData* inlineData() const { return std::launder(reinterpret_cast<const TGroupData*>(bytes_)); }
    TGroupData* heapData() const {
        TGroupData* p;
        std::memcpy(&p, bytes_, sizeof p);
        return p;
    }
    uint32_t heapCapacity() const {
        uint32_t n;
        std::memcpy(&n, bytes_ + sizeof(TGroupData*), sizeof n);
        return n;
    }
    void grow(size_t n) {
        auto* block = static_cast<TGroupData*>(::operator new(n * sizeof(TGroupData)));
        const size_t count = size();
        std::uninitialized_copy(begin(), end(), block);
        release();
        std::memcpy(bytes_, &block, sizeof block);
        const uint32_t capacity = uint32_t(n);
        std::memcpy(bytes_ + sizeof block, &capacity, sizeof capacity);
        size_ = kHeapFlag | uint32_t(count);
    }
    void release() noexcept {
        if (onHeap()) ::operator delete(heapData());
        size_ = 0;
    }
    void takeFrom(TGroupHistory& other) noexcept {
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        size_ = other.size_;
        other.size_ = 0;
    }

    alignas(TGroupData) unsigned char bytes_[sizeof(TGroupData)] = {};
    uint32_t size_ = 0; // entry count, kHeapFlag while the entries are on the heap
};
