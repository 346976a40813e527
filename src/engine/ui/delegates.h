// Multicast callback lists of the widget toolkit: several listeners per list, removable by id or
// by owner, safe to change while the list is being called.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Delegates {
  public:
    using Fn = std::function<void(Args...)>;
    using Id = uint64_t;

    // listeners
    Id Add(Fn fn) { return Add(nullptr, std::move(fn)); }
    Id Add(const void* owner, Fn fn) {
        auto e = std::make_shared<Entry>();
        e->id = ++nextId_;
        e->owner = owner;
        e->fn = std::move(fn);
        entries_.push_back(std::move(e));
        return entries_.back()->id;
    }
    bool Remove(Id id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->id != id) continue;
            (*it)->removed = true;
            entries_.erase(it);
            return true;
        }
        return false;
    }
    void RemoveOwner(const void* owner) {
        for (auto& e : entries_)
            if (e->owner == owner) e->removed = true;
        std::erase_if(entries_, [owner](const auto& e) { return e->owner == owner; });
    }
    void Clear() {
        for (auto& e : entries_) e->removed = true;
        entries_.clear();
    }
    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }

    // calling: the list as it was when the call began, minus the entries removed meanwhile
    void Invoke(Args... args) const {
        auto snapshot = entries_;
        for (const auto& e : snapshot)
            if (!e->removed) e->fn(args...);
    }
    // Calls only the first listener (the back key presses a button this way); false when none.
    bool InvokeFirst(Args... args) const {
        if (entries_.empty()) return false;
        auto first = entries_.front();
        first->fn(args...);
        return true;
    }

  private:
    struct Entry {
        Id id = 0;
        const void* owner = nullptr;
        Fn fn;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    Id nextId_ = 0;
};

}  // namespace engine
