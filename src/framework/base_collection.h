// A fixed array of items built one per record of a JSON array, and its sorted variant. Adding a
// record grows both; adding or removing an item changes only the items.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/text_form.h"
#include "platform/errors.h"
#include "platform/json_dict.h"

namespace Kestrel::Core {

template <class T>
class BaseCollection {
  public:
    using RawArray = std::shared_ptr<platform::JsonValue>;  // a JSON array, by reference
    // Builds one item; the record is none for a null element and valid during the call only.
    using ItemCtor = std::function<T(const platform::JsonDict* record)>;

    BaseCollection(RawArray itemArray, ItemCtor constructor) : _ItemCtor(std::move(constructor)) {
        UpdateRaw(std::move(itemArray));
    }
    virtual ~BaseCollection() = default;

    // Rebuilds the items from a new raw array; an absent one keeps the items as they are. An element
    // that is neither an object nor null is a JsonCastError.
    void UpdateRaw(RawArray itemArray) {
        _Collection = std::move(itemArray);
        if (!_Collection) return;
        if (!_Collection->is_array()) throw platform::JsonCastError("The raw items are not a list");
        std::vector<T> items;
        items.reserve(_Collection->size());
        for (const auto& element : *_Collection) {
            if (element.is_null()) {
                items.push_back(_ItemCtor(nullptr));
            } else if (element.is_object()) {
                items.push_back(_ItemCtor(&element));
            } else {
                throw platform::JsonCastError("A raw item is not an object");
            }
        }
        _Items = std::move(items);
    }

    // items
    const T& operator[](int32_t index) const {
        if (!_Items || index < 0 || static_cast<size_t>(index) >= _Items->size())
            throw std::out_of_range("index");
        return (*_Items)[static_cast<size_t>(index)];
    }
    int32_t Count() const { return _Items ? static_cast<int32_t>(_Items->size()) : 0; }
    int32_t IndexOf(const T& item) const {
        if (!_Items) return -1;
        const auto it = std::find(_Items->begin(), _Items->end(), item);
        return it == _Items->end() ? -1 : static_cast<int32_t>(it - _Items->begin());
    }
    // The items as they are now; later changes do not reach the copy being walked.
    virtual std::vector<T> GetEnumerator() const { return _Items ? *_Items : std::vector<T>{}; }

    // changes
    void Add(T item) {  // the raw array is not changed
        if (!_Items) _Items.emplace();
        _Items->push_back(std::move(item));
    }
    void Add(const platform::JsonDict& record) {
        if (!_Collection) _Collection = std::make_shared<platform::JsonValue>(platform::JsonValue::array());
        _Collection->push_back(record);
        Add(_ItemCtor(&_Collection->back()));
    }
    // Drops every occurrence of the item; the raw array is not changed.
    void Remove(const T& item) {
        if (!_Items || std::find(_Items->begin(), _Items->end(), item) == _Items->end()) return;
        std::vector<T> rest;
        for (const auto& i : *_Items)
            if (!(i == item)) rest.push_back(i);
        _Items = std::move(rest);
    }

    RawArray GetRaw() const { return _Collection; }

    // "[Collection Count:2\n<a>\n\t<b>]", "<empty>" when there are no items
    virtual std::string ToString() const {
        std::string items;
        if (Count() == 0) {
            items = "<empty>";
        } else {
            for (size_t i = 0; i < _Items->size(); ++i) {
                if (i > 0) items += "\n\t";
                items += TextOf((*_Items)[i]);
            }
        }
        return "[Collection Count:" + std::to_string(Count()) + "\n" + items + "]";
    }

  protected:
    RawArray _Collection;
    ItemCtor _ItemCtor;
    std::optional<std::vector<T>> _Items;  // none until a raw array has been given
};

template <class T>
class BaseCollectionSorted : public BaseCollection<T> {
  public:
    using typename BaseCollection<T>::RawArray;
    using typename BaseCollection<T>::ItemCtor;
    using SortFunction = std::function<int(const T&, const T&)>;  // negative, 0 or positive

    // Sorts once built (this class's Sort: a subclass's override is not running yet).
    BaseCollectionSorted(RawArray itemArray, ItemCtor constructor, SortFunction sortFunction)
        : BaseCollection<T>(std::move(itemArray), std::move(constructor)),
          _SortFunction(std::move(sortFunction)) {
        BaseCollectionSorted::Sort();
    }

    virtual void Sort() {
        if (!this->_Items || !_SortFunction) return;
        // A merge sort stays in bounds even under a comparison that is not a strict ordering.
        std::stable_sort(this->_Items->begin(), this->_Items->end(),
                         [this](const T& a, const T& b) { return _SortFunction(a, b) < 0; });
    }

  protected:
    SortFunction _SortFunction;
};

}  // namespace Kestrel::Core
