// One coin or key pack: a store product of its first reward, bought from the wallet. The alert,
// the economy events and the keys-purchased event wait for the payment's success, so nothing
// acts on goods that have not arrived.
#pragma once

#include <memory>

#include "engine/behaviour.h"

namespace engine {
class GameObject;
class Label;
class Sprite;
}  // namespace engine

namespace Models {
class IAPProductPrototype;
}

namespace UI {

class CoinPackItem : public engine::Behaviour {
  public:
    // scene data
    engine::Label* Name = nullptr;
    engine::Label* Count = nullptr;
    engine::Label* Price = nullptr;
    engine::Sprite* Icon = nullptr;
    engine::GameObject* BuyButton = nullptr;

    std::shared_ptr<Models::IAPProductPrototype> Product;

    // A product without rewards is logged and its pack hidden.
    void Set(std::shared_ptr<Models::IAPProductPrototype> product);
    void OnEnable() override;
    void OnDisable() override;

    bool IsPending() const { return pending_; }
    void BuyButtonOnTap(engine::GameObject* go);
    void Purchase();

  private:
    void OnPaymentAnswer(bool success, int32_t amount, const char* category, const char* unit);

    bool pending_ = false;
};

}  // namespace UI
