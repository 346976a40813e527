// Message broker: text-prefix delivery, query subscriptions, removal and pruning; the integer broker.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/fast_broker.h"
#include "framework/message_broker.h"
#include "framework/messages.h"

namespace zvtest {
namespace {

// Checks who hears a published message, in which order, and which nodes of the subscription tree
// remain after a removal. Listen() subscribes a recorder that appends to heard, so most tests
// subscribe, publish and compare that list. The text broker matches path prefixes and optional
// query parameters; the integer broker walks the bytes of a number in the same tree-like way. Both
// keep their subscriptions in statics, which are reset around each test.
class Broker : public ::testing::Test {
protected:
    void SetUp() override {
        MessageBroker::ResetForTests();
        FastBroker::ResetForTests();
    }
    // The recorders hold a pointer to this fixture, so they have to leave the static brokers
    // before it is destroyed.
    void TearDown() override { SetUp(); }

    // Subscribes a recorder under a name; it logs "name<-uri".
    void Listen(const std::string& uri, const std::string& name) {
        // The key is made of this fixture and the name. Unlisten() builds an equal key from the
        // same two parts, which is how it finds the registration without holding the callback.
        MessageBroker::Subscribe(uri, HandlerKey::Tagged(this, name),
                                 [this, name](const std::string& m, const MessageParameters* p) {
                                     // "+p" marks that parameters came along, so a test can tell a
                                     // publish with parameters from one without.
                                     heard.push_back(name + "<-" + m + (p ? "+p" : ""));
                                 });
    }
    void Unlisten(const std::string& uri, const std::string& name) {
        MessageBroker::UnSubscribe(uri, HandlerKey::Tagged(this, name));
    }

    std::vector<std::string> heard;
};

TEST_F(Broker, PathSubscribersHearEverythingBelowThemByTextPrefix) {
    struct Case {
        std::string subscribed, published;
        bool hears;
    };
    // Empty segments do not count in a subscription: "/player//out_of_date/" names the same node
    // as "//player/out_of_date", and both "/" and "" name the root, which hears everything that
    // starts with a slash.
    const std::vector<Case> cases = {
        {"//player/out_of_date", "//player/out_of_date", true},
        {"//player", "//player/out_of_date", true},
        {"//player", "//player/banned", true},
        {"//player/out_of_date", "//player", false},
        {"//play", "//player/banned", true},  // the test is on text, not on segments
        {"/player//out_of_date/", "//player/out_of_date", true},
        {"/", "//anything/at/all", true},
        {"", "//anything", true},
        {"//player", "player/banned", false},  // no leading "/": reaches nobody
        {"//shop", "//player", false},
    };
    for (const auto& c : cases) {
        // Leaves the subscription of the current row as the only one, so the number heard is 1 or
        // 0.
        SetUp();
        heard.clear();
        Listen(c.subscribed, "s");
        MessageBroker::Publish(c.published);
        EXPECT_EQ(heard.size(), c.hears ? 1u : 0u) << c.subscribed << " / " << c.published;
        // A failed EXPECT does not stop the test, so the list may still be empty here.
        if (c.hears && !heard.empty()) {
            EXPECT_EQ(heard[0], "s<-" + c.published);
        }
    }
}

TEST_F(Broker, DeliveryOrderIsAncestorsFirstThenChildrenInCreationOrder) {
    // Subscribed deepest first on purpose: "player" comes last here but is heard first.
    // "//player/b" hears the message too, as its text is a prefix of "//player/banned".
    Listen("//player/banned", "banned");
    Listen("//player/b", "b");
    Listen("//player", "player");
    MessageBroker::Publish(Messages::PlayerBanned);
    EXPECT_EQ(heard, (std::vector<std::string>{"player<-//player/banned", "banned<-//player/banned",
                                               "b<-//player/banned"}));
}

TEST_F(Broker, QuerySubscriptionsMatchTextParameters) {
    Listen("//shop?sku=a", "a");
    // A query without "=" is met by any parameters at all, even when none of them is called x.
    Listen("//shop?x", "any");
    MessageBroker::Publish("//shop");
    EXPECT_TRUE(heard.empty());  // without parameters no query subscription hears

    MessageBroker::Publish("//shop", MessageParameters{{"sku", "a"}});
    EXPECT_EQ(heard, (std::vector<std::string>{"a<-//shop+p", "any<-//shop+p"}));
    heard.clear();
    // The path part still works by prefix, so //shop also hears //shop/item; sku is "b" here, so
    // only the subscription without a value matches.
    MessageBroker::Publish("//shop/item", MessageParameters{{"sku", "b"}});
    EXPECT_EQ(heard, (std::vector<std::string>{"any<-//shop/item+p"}));
    heard.clear();
    MessageBroker::Publish("//shop", "sku", 5);  // a number is no text
    EXPECT_EQ(heard, (std::vector<std::string>{"any<-//shop+p"}));

    Unlisten("//shop?sku=a", "a");  // taken literally: nothing removed
    heard.clear();
    MessageBroker::Publish("//shop", "sku", "a");
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(Broker, UnsubscribeRemovesOneRegistrationAndPrunesOnlyTheLeaf) {
    Listen("//player", "p");
    Listen("//player/out_of_date", "o");
    // The same key registered twice counts twice, and each removal takes away one of the two.
    Listen("//player/out_of_date", "o");
    Unlisten("//player/out_of_date", "o");
    MessageBroker::Publish(Messages::PlayerDataOutOfDate);
    EXPECT_EQ(heard.size(), 2u);  // p and one o

    // Removes the last registration of the leaf. Its parent still has "p" and is looked up to show
    // that it was not removed along with it.
    Unlisten("//player/out_of_date", "o");
    auto* player = MessageBroker::Instance().Child("player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Child("out_of_date"), nullptr);  // the emptied leaf went
    heard.clear();
    MessageBroker::Publish(Messages::PlayerDataOutOfDate);
    EXPECT_EQ(heard, (std::vector<std::string>{"p<-//player/out_of_date"}));

    Listen("//a/b", "ab");
    Unlisten("//a/b", "ab");
    ASSERT_NE(MessageBroker::Instance().Child("a"), nullptr);  // an emptied parent stays
    EXPECT_EQ(MessageBroker::Instance().Child("a")->Child("b"), nullptr);
    Unlisten("//nowhere/at/all", "x");  // no node: nothing happens
}

TEST_F(Broker, ACallbackErrorEndsThePublishAndReachesThePublisher) {
    // Sits on the ancestor and so runs first; its exception must keep the message from reaching
    // "after" below it.
    MessageBroker::Subscribe("//player", HandlerKey::Tagged(this, "boom"),
                             [](const std::string&, const MessageParameters*) { throw std::runtime_error("x"); });
    Listen("//player/banned", "after");
    EXPECT_THROW(MessageBroker::Publish(Messages::PlayerBanned), std::runtime_error);
    EXPECT_TRUE(heard.empty());
}

TEST_F(Broker, ACallbackMayUnsubscribeItselfWhilePublishing) {
    MessageBroker::Subscribe("//player/out_of_date", HandlerKey::Tagged(this, "once"),
                             [this](const std::string& m, const MessageParameters*) {
                                 heard.push_back("once<-" + m);
                                 Unlisten("//player/out_of_date", "once");  // prunes the node being walked
                             });
    MessageBroker::Publish(Messages::PlayerDataOutOfDate);
    // The second publish finds the subscription gone, so the callback is heard once in total.
    MessageBroker::Publish(Messages::PlayerDataOutOfDate);
    EXPECT_EQ(heard, (std::vector<std::string>{"once<-//player/out_of_date"}));
}

TEST_F(Broker, IntegerMessagesWalkTheirFragments) {
    // The lowest byte comes first: 0x20101 splits into 1, 1 and 2, and the zero at the top is no
    // fragment.
    EXPECT_EQ(IFastBroker::Fragments(0x20101), (std::vector<int32_t>{1, 1, 2}));
    std::vector<std::string> log;
    auto listen = [&](int32_t message, const std::string& name) {
        FastBroker::Subscribe(message, HandlerKey::Tagged(this, name),
                              [&log, name](int32_t m, const MessageParameters*) {
                                  log.push_back(name + ":" + std::to_string(m));
                              });
    };
    listen(0x1, "root1");
    listen(0x20101, "m12");
    listen(0x2, "only2");
    // 0x101 walks 1, then 1. It passes root1 but stops one level above m12, whose path goes on to
    // 2.
    FastBroker::Publish(0x101);
    EXPECT_EQ(log, (std::vector<std::string>{"root1:257"}));
    log.clear();
    FastBroker::Publish(0x20101);
    EXPECT_EQ(log, (std::vector<std::string>{"root1:131329", "m12:131329"}));
    log.clear();
    // Its first fragment is 2, a separate branch from the root, so root1 does not hear it.
    FastBroker::Publish(0x2);
    EXPECT_EQ(log, (std::vector<std::string>{"only2:2"}));

    FastBroker::UnSubscribe(0x2, HandlerKey::Tagged(this, "only2"));
    EXPECT_EQ(FastBroker::Instance().Child(2), nullptr);
    // Each level multiplies by 256 and adds its fragment, starting from 1: 257, then 65793, then
    // 16843010. The first fragment ends up highest here, the reverse of the order in the message.
    EXPECT_EQ(FastBroker::Instance().Child(1)->Child(1)->Child(2)->UriPath(), ((1 * 256 + 1) * 256 + 1) * 256 + 2);
}

}  // namespace
}  // namespace zvtest
