#pragma once
// A record many owners hold at once and that is copied only for the owner that
// edits it: a large settings record that a million objects carry unchanged
// costs one pointer each. Reading never copies, not even through a non-const
// owner: reads go through -> and *, writes through edit().
#include <QSharedData>
#include <QSharedDataPointer>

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
    struct Node : QSharedData {
        T value;
    };
    static const QSharedDataPointer<Node>& defaultNode() {
        static const QSharedDataPointer<Node> node(new Node());
        return node;
    }
    QSharedDataPointer<Node> d_;
};

} // namespace core
