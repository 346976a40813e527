// The upgrade card shared by the garage's vehicle parts, the drones garage and the pickups view:
// tier colours, stars, card progress, price and bullets of one item state, and its upgrade (or,
// for a drone at its highest level, evolution) button.
#pragma once

#include <string>

#include "engine/behaviour.h"
#include "engine/math.h"
#include "screens/garage/card_type.h"

namespace DataSchema {
class BaseData;
class DroneData;
}  // namespace DataSchema

namespace engine {
class GameObject;
class Label;
class ParticleSystem;
class ProgressBar;
class Sprite;
class TweenColor;
class TweenScale;
}  // namespace engine

namespace UI {

class ShineCardEffect;
class StarsPanelScript;
class UpgradeCost;

class CardScript : public engine::Behaviour {
  public:
    // scene data
    CardType CardScriptType = CardType::None;
    StarsPanelScript* StarsPanel = nullptr;
    engine::ProgressBar* ProgressBar = nullptr;
    engine::GameObject* UpgradeButton = nullptr;
    engine::Label* Cards = nullptr;
    engine::Label* Name = nullptr;
    engine::Sprite* Icon = nullptr;
    engine::Sprite* BulletIcon = nullptr;    // optional
    engine::Label* BulletCount = nullptr;    // optional
    engine::Sprite* BGFrame = nullptr;       // optional
    engine::Sprite* HeaderSprite = nullptr;  // optional
    UpgradeCost* cost = nullptr;
    engine::TweenScale* scaleTween = nullptr;     // optional
    engine::GameObject* readyFXObject = nullptr;  // optional
    engine::TweenColor* tweenColor = nullptr;     // optional
    ShineCardEffect* shineCard = nullptr;
    engine::ParticleSystem* upgradeDoneFX = nullptr;  // optional

    // The item shown: raw pointers into the profile, valid while the profile keeps its states;
    // the owner view sets them again with each UpdateDisplay.
    DataSchema::BaseData* Entity = nullptr;
    DataSchema::DroneData* DroneEntity = nullptr;  // the same item on a drone card
    bool isOwned = true;      // the part's vehicle is owned (always for drones and pickups)
    bool playDoneFX = false;  // this card's upgrade or evolution still owes its finishing effect

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    virtual void UpgradeButtonTapped(engine::GameObject* go);

    void UpdateDisplay(DataSchema::BaseData* entity, const std::string& name);
    void UpdateDisplayValues(DataSchema::BaseData* entity);
    void PlayUpgradeDoneGlowVFX();
    void PurchaseCar(const std::string& id);
    // The drone evolution has run (status true when it was paid). The event names no drone: the
    // card refreshes only while its own evolution waits and its drone's rarity rose.
    void OnDroneEvoDone(bool status);

    void SetUpgradeVFX(bool on);   // the ready effect: glow object and shine, or back to rest
    void UpdateUpgradeReadyVFX();  // the ready effect again from the item's state
    bool upgradeReady() const { return readyShown_; }
    bool evoPending() const { return evoRarity_ > 0; }
    // Drops the item state it shows: a replaced profile frees the states the card points into.
    void ForgetEntity();

  protected:
    std::string VehicleIdOf(const DataSchema::BaseData* entity) const;
    bool ReadyFor(const DataSchema::BaseData* entity) const;  // upgradable, payable and owned
    void ShowBullets(const DataSchema::BaseData* entity);
    void ShowStarsAndTier(const DataSchema::BaseData* entity, bool toggleFrame);
    void ShowCards(const DataSchema::BaseData* entity);

  private:
    engine::Vector3 startScale_ = engine::Vector3::one();
    bool readyShown_ = false;
    int evoRarity_ = 0;  // the rarity the drone had when this card started its evolution; 0: none
};

}  // namespace UI
