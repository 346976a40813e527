// One real-money gem pack: its product's first reward and the store's price. The purchase
// manager grants a bought pack itself, so this item only shows the outcome.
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

class GemPackItem : public engine::Behaviour {
  public:
    // scene data
    engine::Label* Name = nullptr;
    engine::Label* Count = nullptr;
    engine::Label* Extra = nullptr;
    engine::Label* Price = nullptr;
    engine::Sprite* Icon = nullptr;
    engine::GameObject* BuyButton = nullptr;

    std::shared_ptr<Models::IAPProductPrototype> Product;

    // A product without rewards is logged and its pack hidden.
    void Set(std::shared_ptr<Models::IAPProductPrototype> product);
    void OnEnable() override;
    void OnDisable() override;

    bool IsPending() const { return pending_; }
    void BuyButtonOnTap(engine::GameObject* go);  // ignored while its purchase waits
    void Purchase();
    void PurchasePostLogin();
    void MakePurchase();  // the success alert and events; the grant is the purchase manager's

  private:
    void OnPurchaseAnswer(bool success);
    void Fail();

    bool pending_ = false;
};

}  // namespace UI
