/*
 * Keeps subscriptions in a tree of nodes that grows along the path of each subscribed message. The
 * static calls split the message into fragments and pass them to a single root, created on first
 * use. Parents own their children through the slots, while a child points back with a plain
 * pointer.
 */
#include "framework/fast_broker.h"

#include <algorithm>

// For message 0x0201 the root gives 1, the node of fragment 1 gives 1 * 256 + 1 = 257, and the
// node of fragment 2 gives 257 * 256 + 2 = 65794.
int64_t IFastBroker::UriPath() const {
    return parent_ ? parent_->UriPath() * 256 + fragment_ : fragment_;
}

std::vector<int32_t> IFastBroker::Fragments(int32_t message) {
    std::vector<int32_t> fragments;
    const auto bits = static_cast<uint32_t>(message);
    for (int i = 0; i < 4; ++i) {
        const auto f = static_cast<int32_t>((bits >> (8 * i)) & 0xFF);
        // Skipped zeros make 0x0100 and 0x01 the same path, and message 0 an empty one, which
        // stands for the root.
        if (f != 0) fragments.push_back(f);
    }
    return fragments;
}

FastBrokerFragment* FastBrokerFragment::Child(int32_t fragment) const {
    if (fragment < 1 || fragment > kSlots) return nullptr;
    return slots_[fragment - 1].get();
}

void FastBrokerFragment::ClearSlot(int32_t fragment) {
    if (fragment < 1 || fragment > kSlots || !slots_[fragment - 1]) return;
    slots_[fragment - 1].reset();
    --count_;
}

// Fragments must lie in 1..255, as Fragments() yields them; the slot index is not checked here.
void FastBrokerFragment::SubscribePath(const std::vector<int32_t>& fragments, Subscription callback) {
    FastBrokerFragment* node = this;
    for (const int32_t f : fragments) {
        auto& slot = node->slots_[f - 1];
        if (!slot) {
            slot = std::make_shared<FastBrokerFragment>(node, f);
            ++node->count_;
        }
        node = slot.get();
    }
    node->_CALLBACKS.push_back(std::move(callback));
}

void FastBrokerFragment::UnSubscribePath(const std::vector<int32_t>& fragments, const HandlerKey& callback) {
    FastBrokerFragment* node = this;
    std::size_t index = 0;
    while (node) {
        auto& list = node->_CALLBACKS;
        const auto it = std::find_if(list.begin(), list.end(), [&](const Subscription& s) { return s.key == callback; });
        if (it != list.end()) {
            list.erase(it);
            // Clearing the slot can destroy this node and its list, so the method returns without
            // touching them again. A node with children stays, as they hang from it.
            if (list.empty() && node->count_ == 0 && node->Parent())
                static_cast<FastBrokerFragment*>(node->Parent())->ClearSlot(node->UriFragment());
            return;
        }
        if (index == fragments.size()) return;
        node = node->Child(fragments[index++]);
    }
}

void FastBrokerFragment::PublishPath(int32_t message, const std::vector<int32_t>& fragments, std::size_t index,
                                     const MessageParameters* msgParameters) {
    const auto callbacks = _CALLBACKS;  // callbacks may change the tree
    for (const auto& s : callbacks) s.fn(message, msgParameters);
    if (index == fragments.size()) return;
    // Only the child in the slot of the next fragment matches it.
    const auto child = slots_[fragments[index] - 1];
    if (child) child->PublishPath(message, fragments, index + 1, msgParameters);
}

FastBroker& FastBroker::Instance() {
    if (!_Instance) _Instance = std::make_shared<FastBroker>();
    return *_Instance;
}

void FastBroker::ResetForTests() { _Instance.reset(); }

void FastBroker::Subscribe(int32_t message, HandlerKey key, Callback callback) {
    Instance().SubscribePath(Fragments(message), Subscription{std::move(key), std::move(callback)});
}

void FastBroker::UnSubscribe(int32_t message, const HandlerKey& key) {
    Instance().UnSubscribePath(Fragments(message), key);
}

void FastBroker::Publish(int32_t message, const MessageParameters* msgParameters) {
    Instance();
    // Holds the root for the whole walk, even if a callback resets the instance.
    const auto root = _Instance;
    root->PublishPath(message, Fragments(message), 0, msgParameters);
}
