// An array field that copies of its record share, where a record's copy rule says so.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

// Copying a SharedArray shares the elements (as a reference would); assigning a new vector gives
// the field a new array of its own. Never null. Empty arrays share one empty vector: most array
// fields of a record are missing from its text, and a record is read with none allocated for them;
// taking values() for writing gives an empty one an array of its own first.
template <class T>
class SharedArray {
public:
    SharedArray() : items_(Empty()) {}
    SharedArray(std::vector<T> values)
        : items_(values.empty() ? Empty() : std::make_shared<std::vector<T>>(std::move(values))) {}
    SharedArray(std::initializer_list<T> values) : items_(std::make_shared<std::vector<T>>(values)) {}
    SharedArray(const SharedArray&) = default;
    SharedArray(SharedArray&&) = default;
    SharedArray& operator=(const SharedArray&) = default;
    SharedArray& operator=(SharedArray&&) = default;
    // A new array of the field's own: the one it has when nothing shares it (a reader filling a
    // new record costs no second array).
    SharedArray& operator=(std::vector<T> values) {
        if (values.empty())
            items_ = Empty();
        else if (items_.use_count() == 1 && items_ != Empty())
            *items_ = std::move(values);
        else
            items_ = std::make_shared<std::vector<T>>(std::move(values));
        return *this;
    }
    SharedArray& operator=(std::initializer_list<T> values) { return *this = std::vector<T>(values); }
    void clear() { items_ = Empty(); }

    // element access
    size_t size() const { return items_->size(); }
    bool empty() const { return items_->empty(); }
    T& operator[](size_t i) { return (*items_)[i]; }
    const T& operator[](size_t i) const { return (*items_)[i]; }
    T& at(size_t i) { return items_->at(i); }
    const T& at(size_t i) const { return items_->at(i); }
    auto begin() { return items_->begin(); }
    auto end() { return items_->end(); }
    auto begin() const { return items_->cbegin(); }
    auto end() const { return items_->cend(); }
    std::vector<T>& values() {
        if (items_ == Empty()) items_ = std::make_shared<std::vector<T>>();
        return *items_;
    }
    const std::vector<T>& values() const { return *items_; }

    // identity
    bool SharesWith(const SharedArray& other) const { return items_ == other.items_; }
    SharedArray Clone() const { return SharedArray(*items_); }

private:
    static const std::shared_ptr<std::vector<T>>& Empty() {
        static const std::shared_ptr<std::vector<T>> empty = std::make_shared<std::vector<T>>();
        return empty;
    }

    std::shared_ptr<std::vector<T>> items_;
};
