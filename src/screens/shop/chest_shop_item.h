// One chest offer of the chest section. A paid offer is bought for its store product's price; an
// offer priced 0 is the free chest: claimable once per generation period and, in between, once
// more by a rewarded video. Goods come only once the payment or the video has answered.
#pragma once

#include <memory>
#include <vector>

#include "engine/behaviour.h"
#include "engine/routine.h"

namespace engine {
class GameObject;
class Label;
class Sprite;
}  // namespace engine

namespace DataSchema {
class StoreChestData;
}
namespace Models {
class IAPProductPrototype;
}

namespace UI {

class ChestsShopScript;

class ChestShopItem : public engine::Behaviour {
  public:
    static constexpr float kFirstUpdateDelay = 0.1f;
    static constexpr float kUpdatePeriod = 1.0f;
    static constexpr float kVideoMarkPriceX = -20;

    // scene data
    engine::Label* Name = nullptr;
    engine::Label* Price = nullptr;
    engine::Label* Timer = nullptr;
    engine::Sprite* Icon = nullptr;
    engine::Sprite* PriceIcon = nullptr;  // the free chest's video mark; the currency of a paid one
    engine::Sprite* BuyButtonBG = nullptr;
    engine::GameObject* BuyButton = nullptr;
    std::vector<engine::Sprite*> BuyButtonDots;

    std::shared_ptr<DataSchema::StoreChestData> Chest;
    std::shared_ptr<Models::IAPProductPrototype> Product;  // null for the free chest
    ChestsShopScript* Parent = nullptr;

    void Set(std::shared_ptr<DataSchema::StoreChestData> chest, ChestsShopScript* parent);
    void OnEnable() override;
    void OnDisable() override;

    bool IsFree() const;
    bool IsPending() const { return pending_; }  // a payment or a video not answered yet

    void UpdateButton();  // the free chest's price, timer and video mark
    void SetButtonVisual(bool active);
    void BuyButtonOnTap(engine::GameObject* go);
    void Purchase();
    void PurchaseSuccess();  // the paid chest's claim, once its price is taken

  private:
    void StartUpdating();
    engine::Routine UpdateLoop();
    void OnVideoAnswer(bool rewarded);
    void OnPaymentAnswer(bool success);

    bool pending_ = false;
};

}  // namespace UI
