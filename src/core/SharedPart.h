#pragma once
// A record many owners hold at once and that is copied only for the owner that
// edits it: a large settings record that a million objects carry unchanged
// costs one pointer each. Reading never copies, not even through a non-const
// owner: reads go through -> and *, writes through edit().
#include <QSharedData>
#include <QSharedDataPointer>
#include <cstddef>
#include <new>

#include "core/BlockPool.h"

// The address sanitizer must see every record's own allocation.
#if defined(__SANITIZE_ADDRESS__)
#define QV_SHARED_PART_POOLED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_SHARED_PART_POOLED 0
#endif
#endif
#ifndef QV_SHARED_PART_POOLED
#define QV_SHARED_PART_POOLED 1
#endif

namespace core {

template <typename T> class SharedPart {
  public:
    // Every default-made part starts on one shared record.
    SharedPart() : d_(defaultNode()) {}

    explicit SharedPart(const T& value) : d_(new Node{{}, value}) {}
    // Writes the whole record: in place when no one else reads it.
    SharedPart& operator=(const T& value) {
        if (d_.constData()->ref.loadRelaxed() == 1)
            d_->value = value;
        else
            d_ = new Node{{}, value};
        return *this;
    }

    const T& operator*() const { return d_.constData()->value; }
    operator const T&() const { return d_.constData()->value; }
    const T* operator->() const { return &d_.constData()->value; }
    // The owner's own record, copied first while others read it too.
    T& edit() { return d_->value; }

    // Owners that read the same record (no copy was made for them).
    bool sharesWith(const SharedPart& other) const { return d_.constData() == other.d_.constData(); }

    friend bool operator==(const SharedPart& a, const SharedPart& b) { return *a == *b; }
    friend bool operator==(const SharedPart& a, const T& b) { return *a == b; }

  private:
    // Records come from a pool of their own: an edit of a shared record (a
    // letter made from its text block, say) is frequent and otherwise costs a
    // trip through the general allocator.
    struct Node : QSharedData {
        T value;
#if QV_SHARED_PART_POOLED
        static void* operator new(size_t size) {
            return size == sizeof(Node) ? pool().allocate() : ::operator new(size);
        }
        static void operator delete(void* p, size_t size) noexcept {
            if (size == sizeof(Node))
                pool().deallocate(p);
            else
                ::operator delete(p);
        }
        // Never destroyed: records of program-wide objects may outlive every static.
        static BlockPool& pool() {
            static BlockPool* held = new BlockPool(sizeof(Node));
            return *held;
        }
#endif
    };
    static const QSharedDataPointer<Node>& defaultNode() {
        static const QSharedDataPointer<Node> node(new Node());
        return node;
    }
    QSharedDataPointer<Node> d_;
};

} // namespace core
