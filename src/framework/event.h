// Multicast callback slots: an ordered, copy-on-write list of handlers identified by owner and method.
//
//   ZVActionManager::Game::GameOver.Add(this, &AppData::OnGameOver);     // on enable
//   ZVActionManager::Game::GameOver.Remove(this, &AppData::OnGameOver);  // on disable
//   if (auto& e = ZVActionManager::Game::GameOver) e.Invoke();           // raise only when heard
//
// Rules every slot keeps: an add appends, also a duplicate (it then runs twice); a remove takes out
// the last equal handler; an empty list is a null slot; a raise walks the list it read when it
// began, so changes made by handlers apply from the next raise; an exception thrown by a handler
// stops the raise and reaches the raiser; assigning nullptr clears the slot.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

// Identity of a handler: its owner and its method (a member function, a free function or a tag).
class HandlerKey {
public:
    HandlerKey() = default;

    template <class T, class M>
        requires std::is_member_function_pointer_v<M>
    static HandlerKey Of(const T* owner, M method) {
        static_assert(sizeof(M) <= kBits, "member pointer too large for a handler key");
        HandlerKey k;
        k.owner_ = owner;
        k.kind_ = &typeid(M);
        std::memcpy(k.bits_.data(), &method, sizeof(M));
        return k;
    }

    template <class R, class... A>
    static HandlerKey Of(R (*fn)(A...)) {
        HandlerKey k;
        k.kind_ = &typeid(fn);
        std::memcpy(k.bits_.data(), &fn, sizeof(fn));
        return k;
    }

    // For lambdas and other callables, which have no identity of their own.
    static HandlerKey Tagged(const void* owner, std::string_view tag) {
        HandlerKey k;
        k.owner_ = owner;
        k.tag_ = tag;
        return k;
    }

    const void* owner() const { return owner_; }

    bool operator==(const HandlerKey& o) const {
        if (owner_ != o.owner_ || tag_ != o.tag_ || bits_ != o.bits_) return false;
        if (kind_ == o.kind_) return true;
        return kind_ && o.kind_ && *kind_ == *o.kind_;
    }

private:
    static constexpr std::size_t kBits = 2 * sizeof(void*);
    const void* owner_ = nullptr;
    const std::type_info* kind_ = nullptr;  // type of the method pointer, none for a tag
    std::array<unsigned char, kBits> bits_{};
    std::string tag_;
};

template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;
    struct Handler {
        HandlerKey key;
        Fn fn;
    };

    Event() = default;
    Event(std::nullptr_t) {}
    Event& operator=(std::nullptr_t) {
        list_.reset();
        return *this;
    }

    // subscription
    // A member function, also one of a base class of the owner.
    template <class T, class U>
        requires std::is_base_of_v<U, T>
    void Add(T* owner, void (U::*method)(Args...)) {
        U* self = owner;
        Add(HandlerKey::Of(static_cast<const U*>(self), method), std::bind_front(method, self));
    }
    template <class T, class U>
        requires std::is_base_of_v<U, T>
    void Remove(T* owner, void (U::*method)(Args...)) {
        const U* self = owner;
        Remove(HandlerKey::Of(self, method));
    }
    void Add(void (*fn)(Args...)) { Add(HandlerKey::Of(fn), Fn(fn)); }
    void Remove(void (*fn)(Args...)) { Remove(HandlerKey::Of(fn)); }
    void Add(const void* owner, std::string_view tag, Fn fn) { Add(HandlerKey::Tagged(owner, tag), std::move(fn)); }
    void Remove(const void* owner, std::string_view tag) { Remove(HandlerKey::Tagged(owner, tag)); }

    void Add(HandlerKey key, Fn fn) {
        Writable().push_back(std::make_shared<const Handler>(Handler{std::move(key), std::move(fn)}));
    }
    void Remove(const HandlerKey& key) {
        if (!list_) return;
        for (auto i = list_->size(); i-- > 0;) {
            if (!((*list_)[i]->key == key)) continue;
            if (list_->size() == 1) {
                list_.reset();
                return;
            }
            List& list = Writable();
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }

    // raising
    explicit operator bool() const { return static_cast<bool>(list_); }
    std::size_t Count() const { return list_ ? list_->size() : 0; }
    void Invoke(Args... args) const {
        const std::shared_ptr<const List> snapshot = list_;  // handlers may change the slot: not this list
        if (!snapshot) return;
        for (const auto& h : *snapshot) h->fn(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
  // Shared handlers: a copy of the list or a removal near its front moves pointers only.
  using List = std::vector<std::shared_ptr<const Handler>>;
  // The list to change: this slot's own while no raise walks it (a raise holds a snapshot),
  // else a copy, which the walking raise never sees.
  List& Writable() {
      if (!list_)
          list_ = std::make_shared<List>();
      else if (list_.use_count() > 1)
          list_ = std::make_shared<List>(*list_);
      return *list_;
  }

  std::shared_ptr<List> list_;  // null when nobody listens
};
