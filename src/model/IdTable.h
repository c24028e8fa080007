#pragma once
// A table from ids to values that stay where they are while their id is in
// it: open addressing over a power-of-two array of slots, each value an object
// of its own. A value whose id leaves is cleared (T::clear()) and keeps its
// room for the next id: a page build brings new ids plate after plate and
// takes them away again.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace model {

template <typename T> class IdTable {
  public:
    IdTable() = default;
    IdTable(const IdTable&) = delete;
    IdTable& operator=(const IdTable&) = delete;
    ~IdTable() {
        for (const Slot& s : slots_)
            delete s.value;
        for (T* v : spare_)
            delete v;
    }

    // The value of id; null when id is not in the table.
    T* find(int32_t id) const {
        if (used_ == 0) return nullptr;
        for (size_t i = home(id);; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (!s.value) return nullptr;
            if (s.id == id) return s.value;
        }
    }

    // The value of id; an empty one, added, when id is not in the table.
    T& get(int32_t id) {
        if ((used_ + 1) * 4 > slots_.size() * 3) grow();
        size_t i = home(id);
        for (;; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (!s.value) break;
            if (s.id == id) return *s.value;
        }
        T* v = nullptr;
        if (spare_.empty()) {
            v = new T();
        } else {
            v = spare_.back();
            spare_.pop_back();
        }
        slots_[i] = {id, v};
        ++used_;
        return *v;
    }

    // Takes id out; its value is cleared and kept as room.
    void erase(int32_t id) {
        if (used_ == 0) return;
        size_t i = home(id);
        for (;; i = (i + 1) & mask_) {
            if (!slots_[i].value) return;
            if (slots_[i].id == id) break;
        }
        release(slots_[i].value);
        --used_;
        // The entries after the gap that may stand in it move up, so that no probe stops early.
        for (size_t j = (i + 1) & mask_; slots_[j].value; j = (j + 1) & mask_) {
            const size_t k = home(slots_[j].id);
            if (((j - k) & mask_) >= ((j - i) & mask_)) {
                slots_[i] = slots_[j];
                i = j;
            }
        }
        slots_[i] = {};
    }

    // Takes every id out, keeping the values' room.
    void clear() {
        for (Slot& s : slots_)
            if (s.value) {
                release(s.value);
                s = {};
            }
        used_ = 0;
    }

  private:
    struct Slot {
        int32_t id = 0;
        T* value = nullptr; // null: a free slot
    };
    static constexpr size_t kSpare = 4096; // cleared values kept as room

    size_t home(int32_t id) const { return size_t((uint32_t(id) * 0x9E3779B1u) >> shift_); }

    void release(T* v) {
        v->clear();
        if (spare_.size() < kSpare)
            spare_.push_back(v);
        else
            delete v;
    }

    void grow() {
        std::vector<Slot> old =
            std::exchange(slots_, std::vector<Slot>(slots_.empty() ? 16 : 2 * slots_.size()));
        mask_ = slots_.size() - 1;
        shift_ = 32;
        for (size_t n = slots_.size(); n > 1; n >>= 1)
            --shift_;
        for (const Slot& s : old)
            if (s.value) {
                size_t i = home(s.id);
                while (slots_[i].value)
                    i = (i + 1) & mask_;
                slots_[i] = s;
            }
    }

    std::vector<Slot> slots_;
    std::vector<T*> spare_;
    size_t used_ = 0;
    size_t mask_ = 0;
    int shift_ = 32;
};

} // namespace model
