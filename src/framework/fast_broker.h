// The integer-coded broker: a message is up to four 8-bit fragments, lowest byte first (zero
// bytes skipped), walked down a tree of 255-slot nodes. Nothing in the game uses it.
//
// Subscribing puts the first fragment below the root; publishing walks the same way: the root
// hears every message, and each node on the message's path hears it, down to the node of its
// last fragment.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/event.h"
#include "framework/message_broker.h"

class IFastBroker {
public:
    using Callback = std::function<void(int32_t message, const MessageParameters* msgParameters)>;
    struct Subscription {
        HandlerKey key;
        Callback fn;
    };

    IFastBroker(IFastBroker* parent, int32_t fragment) : parent_(parent), fragment_(fragment) {}
    virtual ~IFastBroker() = default;
    IFastBroker(const IFastBroker&) = delete;
    IFastBroker& operator=(const IFastBroker&) = delete;

    IFastBroker* Parent() const { return parent_; }
    int32_t UriFragment() const { return fragment_; }
    int64_t UriPath() const;  // root: its fragment; below: parent's path * 256 + own fragment

    std::size_t CallbackCount() const { return _CALLBACKS.size(); }

    static std::vector<int32_t> Fragments(int32_t message);  // 0x20101 gives 1, 1, 2

protected:
    std::vector<Subscription> _CALLBACKS;

private:
    IFastBroker* parent_;
    int32_t fragment_;
};

class FastBrokerFragment : public IFastBroker {
public:
    static constexpr int kSlots = 255;  // one per fragment value 1..255

    using IFastBroker::IFastBroker;

    FastBrokerFragment* Child(int32_t fragment) const;
    int32_t OccupiedSlots() const { return count_; }

protected:
    void SubscribePath(const std::vector<int32_t>& fragments, Subscription callback);
    void UnSubscribePath(const std::vector<int32_t>& fragments, const HandlerKey& callback);
    void PublishPath(int32_t message, const std::vector<int32_t>& fragments, std::size_t index,
                     const MessageParameters* msgParameters);

private:
    void ClearSlot(int32_t fragment);

    std::array<std::shared_ptr<FastBrokerFragment>, kSlots> slots_{};  // slot value - 1
    int32_t count_ = 0;
};

class FastBroker : public FastBrokerFragment {
public:
    FastBroker() : FastBrokerFragment(nullptr, 1) {}

    static void Subscribe(int32_t message, HandlerKey key, Callback callback);
    static void UnSubscribe(int32_t message, const HandlerKey& key);
    static void Publish(int32_t message, const MessageParameters* msgParameters = nullptr);

    static FastBroker& Instance();
    static void ResetForTests();

private:
    static inline std::shared_ptr<FastBroker> _Instance;
};
