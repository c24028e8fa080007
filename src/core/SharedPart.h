#pragma once
// A record many owners hold at once and that is copied only for the owner that
// edits it. Unlike SharedValue, reading never copies, not even through a
// non-const owner: reads go through -> and *, writes through edit().
#include <QSharedData>
#include <QSharedDataPointer>

namespace core {

template <typename T> class SharedPart {
  public:
    // Every default-made part starts on one shared record.
    SharedPart() : d_(defaultNode()) {}

    const T& operator*() const { return d_.constData()->value; }
    const T* operator->() const { return &d_.constData()->value; }
    // The owner's own record, copied first while others read it too.
    T& edit() { return d_->value; }

    // Owners that read the same record (no copy was made for them).
    bool sharesWith(const SharedPart& other) const { return d_.constData() == other.d_.constData(); }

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
