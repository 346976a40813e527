// The message broker: static publish/subscribe on path-like URIs ("//player/out_of_date").
//
// A subscriber of a node hears every message whose text starts with the node's path, so "//player"
// hears "//player/banned" (and a node "//play" would too: the test is on text). A subscription may
// carry a query ("//shop?sku=a") that the published parameters must match; query subscriptions
// cannot be removed. Unsubscribing prunes the one node it ends on when that node is left empty.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/event.h"
#include "platform/json_dict.h"

using MessageParameters = platform::JsonDict;  // text keys; values of any kind

class IMessageBroker {
public:
    using Callback = std::function<void(const std::string& uri, const MessageParameters* msgParameters)>;
    struct Subscription {
        HandlerKey key;
        Callback fn;
    };
    using Segments = std::deque<std::string>;

    IMessageBroker(IMessageBroker* parent, std::string fragment) : parent_(parent), fragment_(std::move(fragment)) {}
    virtual ~IMessageBroker() = default;
    IMessageBroker(const IMessageBroker&) = delete;
    IMessageBroker& operator=(const IMessageBroker&) = delete;

    // tree
    IMessageBroker* Parent() const { return parent_; }
    void SetParent(IMessageBroker* parent) { parent_ = parent; }
    const std::string& UriFragment() const { return fragment_; }
    void SetUriFragment(std::string fragment) { fragment_ = std::move(fragment); }
    virtual std::string UriPath() const;  // parent's path, "/", own fragment

    // operations on the remaining segments of a URI
    virtual void RemoveSubscriber(const std::string& fragment);
    virtual void Subscribe(Segments message, Subscription callback, std::optional<std::string> query) = 0;
    virtual void UnSubscribe(Segments message, const HandlerKey& callback);
    virtual void Publish(const std::string& message, const MessageParameters* msgParameters);

    virtual std::string ToString() const;

    std::size_t CallbackCount() const { return _CALLBACKS.size(); }
    std::size_t SubscriberCount() const { return _SUBSCRIBERS.size(); }
    IMessageBroker* Child(const std::string& fragment) const;

protected:
    // Steps 1-3 of a publish; false when the message does not reach this node.
    bool PublishToPath(const std::string& message, const MessageParameters* msgParameters);

    std::vector<std::pair<std::string, std::shared_ptr<IMessageBroker>>> _SUBSCRIBERS;  // in creation order
    std::vector<Subscription> _CALLBACKS;

private:
    IMessageBroker* parent_;
    std::string fragment_;
};

class MessageBrokerFragment : public IMessageBroker {
public:
    static constexpr char SEPARATOR = '/';
    static constexpr char QUERY_START = '?';
    static constexpr char QUERY_APPEND = '&';
    static constexpr char QUERY_KEY_VALUE_SEPARATOR = '=';

    using QueryPairs = std::vector<std::pair<std::string, std::string>>;

    using IMessageBroker::IMessageBroker;

    void Subscribe(Segments message, Subscription callback, std::optional<std::string> query) override;
    void Publish(const std::string& message, const MessageParameters* msgParameters) override;
    std::string ToString() const override;

    std::size_t QueryCallbackCount() const { return _QUERY_CALLBACK.size(); }

    static Segments Split(const std::string& uri);  // at every "/", empty parts dropped

protected:
    std::vector<std::pair<QueryPairs, Subscription>> _QUERY_CALLBACK;
};

class MessageBroker : public MessageBrokerFragment {
public:
    MessageBroker() : MessageBrokerFragment(nullptr, "/") {}
    std::string UriPath() const override { return UriFragment(); }

    using MessageBrokerFragment::Publish;
    using MessageBrokerFragment::Subscribe;
    using MessageBrokerFragment::UnSubscribe;

    // facade on the one root
    static void Subscribe(const std::string& messageUri, HandlerKey key, Callback callback);
    static void UnSubscribe(const std::string& messageUri, const HandlerKey& key);
    template <class T, class U>
        requires std::is_base_of_v<U, T>
    static void Subscribe(const std::string& messageUri, T* owner,
                          void (U::*method)(const std::string&, const MessageParameters*)) {
        U* self = owner;
        Subscribe(messageUri, HandlerKey::Of(static_cast<const U*>(self), method), std::bind_front(method, self));
    }
    template <class T, class U>
        requires std::is_base_of_v<U, T>
    static void UnSubscribe(const std::string& messageUri, T* owner,
                            void (U::*method)(const std::string&, const MessageParameters*)) {
        const U* self = owner;
        UnSubscribe(messageUri, HandlerKey::Of(self, method));
    }
    static void Publish(const std::string& messageUri);
    static void Publish(const std::string& messageUri, const MessageParameters& msgParameters);
    static void Publish(const std::string& messageUri, const std::string& paramKey1, MessageParameters paramValue1);

    static MessageBroker& Instance();  // the root, created on first use
    static void ResetForTests();

private:
    static inline std::shared_ptr<MessageBroker> _Instance;
};
