/*
 * Delivers published messages through a tree of path nodes that hangs from one shared root.
 * Subscribing walks the URI segment by segment, making nodes as it goes, and leaves the handler at
 * the last one; unsubscribing walks the same way but makes nothing. Publishing carries the whole
 * URI text down from the root, and each node compares it with its own path, so a node that does
 * not match also shuts off the nodes below it. A node that matches runs its plain handlers, then
 * its children, then its query handlers.
 */
#include "framework/message_broker.h"

#include <algorithm>
#include <sstream>

namespace {

std::vector<std::string> SplitDropEmpty(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string current;
    for (const char c : text) {
        if (c == separator) {
            if (!current.empty()) parts.push_back(std::move(current));
            // A moved-from string has no promised content, so it is cleared before the next part
            // is built.
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) parts.push_back(std::move(current));
    return parts;
}

MessageBrokerFragment::QueryPairs ParseQuery(const std::string& query) {
    MessageBrokerFragment::QueryPairs pairs;
    for (const auto& part : SplitDropEmpty(query, MessageBrokerFragment::QUERY_APPEND)) {
        auto kv = SplitDropEmpty(part, MessageBrokerFragment::QUERY_KEY_VALUE_SEPARATOR);
        // Only parts that split into exactly a key and a value count: "sku=a" is kept, while
        // "sku=" and "a=b=c" give one and three pieces and are dropped.
        if (kv.size() == 2) pairs.emplace_back(std::move(kv[0]), std::move(kv[1]));
    }
    return pairs;
}

// Each pair must be met by a text value, so "n=5" does not match a published number 5. An empty
// list of pairs matches whatever parameters are given.
bool Matches(const MessageBrokerFragment::QueryPairs& pairs, const MessageParameters& p) {
    for (const auto& [key, value] : pairs) {
        if (!p.is_object()) return false;
        const auto it = p.find(key);
        if (it == p.end() || !it->is_string() || it->get_ref<const std::string&>() != value) return false;
    }
    return true;
}

}  // namespace

// ---- IMessageBroker

std::string IMessageBroker::UriPath() const {
    return (parent_ ? parent_->UriPath() : std::string()) + MessageBrokerFragment::SEPARATOR + fragment_;
}

IMessageBroker* IMessageBroker::Child(const std::string& fragment) const {
    for (const auto& [name, node] : _SUBSCRIBERS)
        if (name == fragment) return node.get();
    return nullptr;
}

void IMessageBroker::RemoveSubscriber(const std::string& fragment) {
    const auto it = std::find_if(_SUBSCRIBERS.begin(), _SUBSCRIBERS.end(),
                                 [&](const auto& entry) { return entry.first == fragment; });
    // The name can be a reference into the node being erased, as when a node prunes itself, so it
    // must not be read after this.
    if (it != _SUBSCRIBERS.end()) _SUBSCRIBERS.erase(it);
}

void IMessageBroker::UnSubscribe(Segments message, const HandlerKey& callback) {
    if (message.empty()) {
        // Takes out one subscription only; a handler subscribed twice under the same key needs two
        // calls.
        const auto it = std::find_if(_CALLBACKS.begin(), _CALLBACKS.end(),
                                     [&](const Subscription& s) { return s.key == callback; });
        if (it != _CALLBACKS.end()) _CALLBACKS.erase(it);
        // Only this node goes; an emptied parent stays. Query subscriptions go with it.
        if (_CALLBACKS.empty() && _SUBSCRIBERS.empty() && parent_) parent_->RemoveSubscriber(fragment_);
        return;
    }
    IMessageBroker* child = Child(message.front());  // literal: a "?" is no query here
    if (!child) return;
    message.pop_front();
    // The child may be freed inside this call, so it is not touched afterwards.
    child->UnSubscribe(std::move(message), callback);
}

bool IMessageBroker::PublishToPath(const std::string& message, const MessageParameters* msgParameters) {
    if (!message.starts_with(UriPath())) return false;
    // Snapshots: a callback may subscribe, unsubscribe or prune while we walk.
    const auto callbacks = _CALLBACKS;
    // A handler removed from this node by an earlier one in the walk is still called.
    for (const auto& s : callbacks) s.fn(message, msgParameters);
    const auto children = _SUBSCRIBERS;
    for (const auto& [name, node] : children) node->Publish(message, msgParameters);
    return true;
}

void IMessageBroker::Publish(const std::string& message, const MessageParameters* msgParameters) {
    PublishToPath(message, msgParameters);
}

std::string IMessageBroker::ToString() const {
    std::string children;
    for (const auto& [name, node] : _SUBSCRIBERS) {
        if (!children.empty()) children += '\n';
        children += node->ToString();
    }
    std::ostringstream out;
    out << "IMessageBroker: Callbacks:" << _CALLBACKS.size() << " Subscribers:" << _SUBSCRIBERS.size()
        << " UriPath=" << UriPath() << '\n'
        << children;
    return out.str();
}

// ---- MessageBrokerFragment

IMessageBroker::Segments MessageBrokerFragment::Split(const std::string& uri) {
    const auto parts = SplitDropEmpty(uri, SEPARATOR);
    return Segments(parts.begin(), parts.end());
}

void MessageBrokerFragment::Subscribe(Segments message, Subscription callback, std::optional<std::string> query) {
    if (message.empty()) {
        if (query)
            _QUERY_CALLBACK.emplace_back(ParseQuery(*query), std::move(callback));
        else
            _CALLBACKS.push_back(std::move(callback));
        return;
    }
    std::string segment = std::move(message.front());
    message.pop_front();
    if (const auto q = segment.find(QUERY_START); q != std::string::npos) {
        // For "//shop?sku=a" the segment "shop?sku=a" leaves node "shop" and query "sku=a". The
        // query travels on to the last node, and one in a later segment replaces it.
        query = segment.substr(q + 1);
        segment.resize(q);
    }
    IMessageBroker* child = Child(segment);
    if (!child) {
        _SUBSCRIBERS.emplace_back(segment, std::make_shared<MessageBrokerFragment>(this, segment));
        // The pointer stays good when the list grows, because growth moves the shared pointers and
        // not the nodes.
        child = _SUBSCRIBERS.back().second.get();
    }
    child->Subscribe(std::move(message), std::move(callback), std::move(query));
}

void MessageBrokerFragment::Publish(const std::string& message, const MessageParameters* msgParameters) {
    // Without parameters there is nothing to match, so query handlers stay silent even when the
    // path fits.
    if (!PublishToPath(message, msgParameters) || !msgParameters) return;
    const auto queries = _QUERY_CALLBACK;
    for (const auto& [pairs, s] : queries)
        if (Matches(pairs, *msgParameters)) s.fn(message, msgParameters);
}

std::string MessageBrokerFragment::ToString() const {
    std::string queries;
    // Shows the parsed pairs, so query parts that ParseQuery dropped do not appear.
    for (const auto& [pairs, s] : _QUERY_CALLBACK) {
        if (!queries.empty()) queries += ",\n\t";
        std::string text;
        for (const auto& [k, v] : pairs) text += (text.empty() ? "" : "&") + k + "=" + v;
        queries += "[" + text + "]";
    }
    return "[MessageBrokerFragment: \n\tBase=" + IMessageBroker::ToString() + " Query:\n\t" + queries + "]";
}

// ---- MessageBroker

MessageBroker& MessageBroker::Instance() {
    if (!_Instance) _Instance = std::make_shared<MessageBroker>();
    return *_Instance;
}

void MessageBroker::ResetForTests() { _Instance.reset(); }

void MessageBroker::Subscribe(const std::string& messageUri, HandlerKey key, Callback callback) {
    Instance().MessageBrokerFragment::Subscribe(Split(messageUri), Subscription{std::move(key), std::move(callback)},
                                                std::nullopt);
}

void MessageBroker::UnSubscribe(const std::string& messageUri, const HandlerKey& key) {
    Instance().IMessageBroker::UnSubscribe(Split(messageUri), key);
}

void MessageBroker::Publish(const std::string& messageUri) {
    // Makes sure the root exists before it is copied below.
    Instance();
    const auto root = _Instance;  // kept alive while callbacks run, even across a reset
    root->MessageBrokerFragment::Publish(messageUri, nullptr);
}

void MessageBroker::Publish(const std::string& messageUri, const MessageParameters& msgParameters) {
    Instance();
    const auto root = _Instance;
    root->MessageBrokerFragment::Publish(messageUri, &msgParameters);
}

void MessageBroker::Publish(const std::string& messageUri, const std::string& paramKey1,
                            MessageParameters paramValue1) {
    MessageParameters p = MessageParameters::object();
    // With key "sku" and value "a" this reaches a subscription to "//shop?sku=a" when published on
    // "//shop".
    p[paramKey1] = std::move(paramValue1);
    Publish(messageUri, p);
}
