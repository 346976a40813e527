// Developer screen of the integer-coded broker: three handlers subscribed at its start and one
// button per demo message, each logging what it publishes and what arrives. Opened only by a
// developer flag.
#pragma once

#include <cstdint>
#include <string>

#include "engine/debug/debug_screen.h"
#include "framework/message_broker.h"

class DemoFastBroker : public engine::DebugScreen {
  public:
    static constexpr const char* kScreenName = "DemoFastBroker";

    // message integers: fragments from the lowest byte up
    static constexpr int32_t PACK(uint8_t f0, uint8_t f1, uint8_t f2, uint8_t f3) {
        return static_cast<int32_t>(static_cast<uint32_t>(f0) | static_cast<uint32_t>(f1) << 8 |
                                    static_cast<uint32_t>(f2) << 16 | static_cast<uint32_t>(f3) << 24);
    }
    static constexpr int32_t PACK2(uint16_t low, uint16_t high) {
        return static_cast<int32_t>(static_cast<uint32_t>(low) | static_cast<uint32_t>(high) << 16);
    }
    static constexpr int32_t ROOT = 0x00000001;
    static constexpr int32_t MESSAGE_1 = 0x00000101;
    static constexpr int32_t MESSAGE_1_2 = 0x00020101;
    static constexpr int32_t MESSAGE_2 = 0x00000201;
    static constexpr int32_t ONLY_2 = 0x00000002;

    void Start() override;
    void OnDestroy() override;
    std::string Title() const override { return "FastBroker Demo"; }
    void OnGUI(engine::DebugGUI& gui) override;

    // the handlers
    void HandleMessage(int32_t message, const MessageParameters* msgParameters);
    void HandleMessageSpecific(int32_t message, const MessageParameters* msgParameters);
    void HandleMessage2(int32_t message, const MessageParameters* msgParameters);

    static void RegisterContent();  // the developer screen "DemoFastBroker"

  private:
    bool subscribed_ = false;
};
