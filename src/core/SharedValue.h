#pragma once
// A value held once by many owners and copied only when one of them writes to
// it: a large settings record that a million objects carry unchanged costs one
// pointer each. Reading goes through the const accessors; the non-const ones
// give the writer its own copy first.
#include <QSharedData>
#include <QSharedDataPointer>

namespace core {

template <typename T> class SharedValue {
  public:
    // Every default-made value starts on one shared record.
    SharedValue() : d_(defaultNode()) {}
    SharedValue(const T& value) : d_(new Node(value)) {}
    SharedValue& operator=(const T& value) {
        if (d_->ref.loadRelaxed() == 1)
            d_->value = value;
        else
            d_ = new Node(value);
        return *this;
    }

    const T& operator*() const { return d_->value; }
    const T* operator->() const { return &d_->value; }
    T& operator*() { return d_->value; }
    T* operator->() { return &d_->value; }
    operator const T&() const { return d_->value; }

    // Owners that read the same record (no copy was made for them).
    bool sharesWith(const SharedValue& other) const { return d_.constData() == other.d_.constData(); }

    friend bool operator==(const SharedValue& a, const SharedValue& b) { return *a == *b; }
    friend bool operator==(const SharedValue& a, const T& b) { return *a == b; }

  private:
    struct Node : QSharedData {
        explicit Node(const T& v) : value(v) {}
        T value;
    };
    static const QSharedDataPointer<Node>& defaultNode() {
        static const QSharedDataPointer<Node> node(new Node(T{}));
        return node;
    }
    QSharedDataPointer<Node> d_;
};

} // namespace core
