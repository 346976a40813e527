/*
 * Subscribes three logging handlers to the integer-coded broker and publishes a message for each
 * button pressed, so the log shows which handlers a message reaches. Start and OnDestroy form a
 * pair, tied by a flag: each subscription made in one is removed in the other.
 */
#include "framework/demo_fast_broker.h"

#include "engine/debug/debug_gui.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "framework/fast_broker.h"

// Fragments fill the integer from the lowest byte: 1, 1 << 8 and 2 << 16 combine to 0x00020101.
// The 16-bit form below gives the same value from 0x0101 and 0x0002 << 16.
static_assert(DemoFastBroker::PACK(1, 1, 2, 0) == DemoFastBroker::MESSAGE_1_2);
static_assert(DemoFastBroker::PACK2(0x0101, 0x0002) == DemoFastBroker::MESSAGE_1_2);
static_assert(DemoFastBroker::PACK(2, 0, 0, 0) == DemoFastBroker::ONLY_2);

namespace {

// The message is printed in decimal, so MESSAGE_1_2 appears as 131329; a null parameter pointer
// prints False.
std::string Received(const char* handler, int32_t message, const MessageParameters* msgParameters) {
    return std::string("[Demo] ") + handler + " : " + std::to_string(message) +
           " Params: " + (msgParameters ? "True" : "False");
}

}  // namespace

void DemoFastBroker::Start() {
    engine::Debug::Log("[Demo] Start");
    // Lambdas cannot be compared with each other, so the key made from object and method
    // identifies the subscription when it is removed. The lambda holds a bare this, which ties its
    // use to the screen's lifetime.
    FastBroker::Subscribe(ROOT, HandlerKey::Of(this, &DemoFastBroker::HandleMessage),
                          [this](int32_t m, const MessageParameters* p) { HandleMessage(m, p); });
    FastBroker::Subscribe(MESSAGE_1_2, HandlerKey::Of(this, &DemoFastBroker::HandleMessageSpecific),
                          [this](int32_t m, const MessageParameters* p) { HandleMessageSpecific(m, p); });
    FastBroker::Subscribe(ONLY_2, HandlerKey::Of(this, &DemoFastBroker::HandleMessage2),
                          [this](int32_t m, const MessageParameters* p) { HandleMessage2(m, p); });
    subscribed_ = true;
}

void DemoFastBroker::OnDestroy() {
    // The broker outlives the screen: its handlers must not.
    if (!subscribed_) return;
    // Message and key must match those given in Start; a handler added there needs its removal
    // here.
    FastBroker::UnSubscribe(ROOT, HandlerKey::Of(this, &DemoFastBroker::HandleMessage));
    FastBroker::UnSubscribe(MESSAGE_1_2, HandlerKey::Of(this, &DemoFastBroker::HandleMessageSpecific));
    FastBroker::UnSubscribe(ONLY_2, HandlerKey::Of(this, &DemoFastBroker::HandleMessage2));
    subscribed_ = false;
}

void DemoFastBroker::OnGUI(engine::DebugGUI& gui) {
    if (gui.Button("Publish Root 0x00000001")) {
        // Logged before publishing, so the line stands ahead of whatever the handlers log.
        engine::Debug::Log("[Demo] Publish ROOT");
        FastBroker::Publish(ROOT);
    }
    if (gui.Button("Publish Message1 0x00000101")) {
        engine::Debug::Log("[Demo] Publish MESSAGE_1");
        // Start subscribes nothing to MESSAGE_1 itself; its lowest byte equals that of ROOT.
        FastBroker::Publish(MESSAGE_1);
    }
    if (gui.Button("Publish Message1_2 0x00020101")) {
        engine::Debug::Log("[Demo] Publish MESSAGE_1_2");
        FastBroker::Publish(MESSAGE_1_2);
    }
    if (gui.Button("Publish Message_2 0x00000201")) {
        engine::Debug::Log("[Demo] Publish MESSAGE_2");
        FastBroker::Publish(ONLY_2);  // the button's label names MESSAGE_2; it sends ONLY_2
    }
}

void DemoFastBroker::HandleMessage(int32_t message, const MessageParameters* msgParameters) {
    engine::Debug::Log(Received("HandleMessage", message, msgParameters));
}

void DemoFastBroker::HandleMessageSpecific(int32_t message, const MessageParameters* msgParameters) {
    engine::Debug::Log(Received("HandleMessageSpecific", message, msgParameters));
}

void DemoFastBroker::HandleMessage2(int32_t message, const MessageParameters* msgParameters) {
    engine::Debug::Log(Received("HandleMessage2", message, msgParameters));
}

// The component is created only when the registered function runs with a root object.
void DemoFastBroker::RegisterContent() {
    engine::DebugScreens::Register(kScreenName,
                                   [](engine::GameObject& root) { root.AddComponent<DemoFastBroker>(); });
}
