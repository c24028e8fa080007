#pragma once
// Sets a program-wide flag for the duration of a scope and puts the previous
// value back on every way out, so that no caller leaves a flag cleared (or set)
// for others.
#include <utility>

namespace texttable {

template <typename T> class ScopedFlag {
  public:
    ScopedFlag(T& flag, T value) : flag_(flag), previous_(std::exchange(flag, std::move(value))) {}
    ~ScopedFlag() { flag_ = std::move(previous_); }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

  private:
    T& flag_;
    T previous_;
};

template <typename T> ScopedFlag(T&, T) -> ScopedFlag<T>;

} // namespace texttable
