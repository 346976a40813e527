// Object pools of road entities: inactive instances kept per template and reused first-in first-out.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/templates.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// A poolable instance. Templates are engine templates (builders), so an instance remembers the
// template it was made from rather than a template object.
class QPPoolable {
public:
    virtual ~QPPoolable() = default;
    virtual const engine::Template* templateOf() const = 0;  // none for an instance made without one
    virtual void SetTemplate(const engine::Template* t) = 0;
    virtual engine::GameObject* gObj() const = 0;
    virtual engine::Transform* transf() const = 0;
    virtual void Pool() = 0;
};

// Every pooled template carries one on its root object.
class QPSimplePoolable : public engine::Behaviour, public QPPoolable {
public:
    void Awake() override;

    const engine::Template* templateOf() const override { return _template; }
    void SetTemplate(const engine::Template* t) override { _template = t; }
    engine::GameObject* gObj() const override { return gameObj; }
    engine::Transform* transf() const override { return trans; }
    void Pool() override;

    // Creates a new instance of a template at a world position, recording the template on it.
    static QPSimplePoolable* Make(const engine::Template& tpl, engine::Vector3 origin);

    engine::GameObject* gameObj = nullptr;
    engine::Transform* trans = nullptr;

private:
    const engine::Template* _template = nullptr;
};

class QPPoolManager : public engine::Behaviour {
public:
    static QPPoolManager* instance;

    void Awake() override;
    void OnDestroy() override;

    // taking instances
    QPSimplePoolable* Get(const engine::Template& tpl, engine::Vector3 pos, engine::GameObject* parent);
    QPSimplePoolable* Get(const engine::Template& tpl, engine::GameObject* parent) {
        return Get(tpl, engine::Vector3::zero(), parent);
    }
    template <class T>
    T* Get(const engine::Template& tpl, engine::GameObject* parent) {
        QPSimplePoolable* p = Get(tpl, parent);
        return p ? p->gameObj->GetComponent<T>() : nullptr;
    }
    QPSimplePoolable* GetOnlyFromCached(const engine::Template& tpl, engine::Vector3 pos, engine::GameObject* parent);

    // returning and warming
    void Pool(QPPoolable* pooled);
    void Warm(const engine::Template& tpl);
    void Warm(const engine::Template& tpl, int count);
    void Clean();
    void Clean(const engine::Template& tpl);

    size_t CachedCount(const engine::Template& tpl) const;  // inactive instances held for a template
    // Each inactive instance held for a template, to be prepared before it is taken.
    template <class Fn>
    void ForEachCached(const engine::Template& tpl, Fn fn) {
        auto it = pools.find(&tpl);
        if (it == pools.end()) return;
        for (auto& h : it->second)
            if (QPSimplePoolable* p = h.get()) fn(*p);
    }

    static void ResetForTests() { instance = nullptr; }

private:
    QPSimplePoolable* Activate(QPSimplePoolable* p, engine::Vector3 pos, engine::GameObject* parent, bool fresh);

    // A first-in first-out line that keeps its storage: taking from and returning to a warmed
    // pool allocates nothing (a deque frees and takes a block every few dozen turns).
    class Line {
      public:
        using Entry = engine::Handle<QPSimplePoolable>;
        bool empty() const { return head_ == items_.size(); }
        Entry& front() { return items_[head_]; }
        void pop_front() {
            items_[head_++] = Entry();
            if (head_ == items_.size()) {
                items_.clear();
                head_ = 0;
            }
        }
        void push_back(Entry e) {
            if (head_ > 0 && items_.size() == items_.capacity()) {  // room at the front: move down
                items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
                head_ = 0;
            }
            items_.push_back(std::move(e));
        }
        void reserve(size_t n) { items_.reserve(head_ + n); }
        // spelled out: clang 14 cannot use a deduced type from a class defined below its user
        using iterator = std::vector<Entry>::iterator;
        using const_iterator = std::vector<Entry>::const_iterator;
        iterator begin() { return items_.begin() + static_cast<std::ptrdiff_t>(head_); }
        iterator end() { return items_.end(); }
        const_iterator begin() const { return items_.begin() + static_cast<std::ptrdiff_t>(head_); }
        const_iterator end() const { return items_.end(); }

      private:
        std::vector<Entry> items_;
        size_t head_ = 0;
    };
    // Oldest first; handles so that instances destroyed with a scene read as gone.
    std::map<const engine::Template*, Line> pools;
};
