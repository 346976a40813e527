// An array field that copies of its record share, where a record's copy rule says so.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

// Copying a SharedArray shares the elements (as a reference would); assigning a new vector gives
// the field a new array of its own. Empty arrays hold no block at all: most array fields of a
// record are missing from its text, and a record is read, copied and let go with none allocated
// or counted for them; taking values() for writing gives an empty one an array of its own first.
template <class T>
class SharedArray {
public:
    SharedArray() = default;
    SharedArray(std::vector<T> values)
        : items_(values.empty() ? nullptr : std::make_shared<std::vector<T>>(std::move(values))) {}
    SharedArray(std::initializer_list<T> values)
        : items_(values.size() == 0 ? nullptr : std::make_shared<std::vector<T>>(values)) {}
    SharedArray(const SharedArray&) = default;
    SharedArray(SharedArray&&) = default;
    SharedArray& operator=(const SharedArray&) = default;
    SharedArray& operator=(SharedArray&&) = default;
    // A new array of the field's own: the one it has when nothing shares it (a reader filling a
    // new record costs no second array).
    SharedArray& operator=(std::vector<T> values) {
        if (values.empty())
            items_.reset();
        else if (items_ && items_.use_count() == 1)
            *items_ = std::move(values);
        else
            items_ = std::make_shared<std::vector<T>>(std::move(values));
        return *this;
    }
    // written out: through a vector, GCC sees a free of the list's own storage and warns
    SharedArray& operator=(std::initializer_list<T> values) {
        if (values.size() == 0)
            items_.reset();
        else if (items_ && items_.use_count() == 1)
            items_->assign(values);
        else
            items_ = std::make_shared<std::vector<T>>(values);
        return *this;
    }
    void clear() { items_.reset(); }

    // element access
    size_t size() const { return items_ ? items_->size() : 0; }
    bool empty() const { return !items_ || items_->empty(); }
    T& operator[](size_t i) { return (*items_)[i]; }
    const T& operator[](size_t i) const { return (*items_)[i]; }
    T& at(size_t i) { return Items().at(i); }
    const T& at(size_t i) const { return values().at(i); }
    auto begin() { return Items().begin(); }
    auto end() { return Items().end(); }
    auto begin() const { return values().cbegin(); }
    auto end() const { return values().cend(); }
    std::vector<T>& values() {
        if (!items_) items_ = std::make_shared<std::vector<T>>();
        return *items_;
    }
    const std::vector<T>& values() const { return items_ ? *items_ : None(); }

    // identity (two empty arrays share their none)
    bool SharesWith(const SharedArray& other) const { return items_ == other.items_; }
    SharedArray Clone() const { return SharedArray(values()); }

private:
    static const std::vector<T>& None() {
        static const std::vector<T> none;
        return none;
    }
    // the elements for writing in place, without giving an empty array a block (none to write)
    std::vector<T>& Items() {
        static std::vector<T> none;  // never holds an element
        return items_ ? *items_ : none;
    }

    std::shared_ptr<std::vector<T>> items_;  // null: empty
};
