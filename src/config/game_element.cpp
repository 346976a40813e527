/*
 * Converts catalogue entries between JSON and structs and keeps the loaded catalogue in one static
 * list. Loading goes from text to a parsed document and then element by element through
 * GameElement::FromJSON. The lookups scan that shared list and hand out pointers to the same
 * objects, so they find nothing while it is empty. Writing uses the same short keys and name
 * tables as reading.
 */
#include "config/game_element.h"

#include "config/config_rules.h"
#include "framework/utils.h"

// Built once, on the first call. FromJSON and ToJSON both use it, so renaming an entry changes
// what is accepted as well as what is written.
const platform::EnumTable<GameElementType>& GameElementTypeNames() {
    static const platform::EnumTable<GameElementType> t = {
        {GameElementType::Vehicle, "Vehicle"}, {GameElementType::MainWeapon, "MainWeapon"},
        {GameElementType::SideWeapon, "SideWeapon"}, {GameElementType::Turret, "Turret"},
        {GameElementType::Armor, "Armor"}, {GameElementType::Pickup, "Pickup"},
        {GameElementType::Chest, "Chest"}, {GameElementType::Drone, "Drone"},
    };
    return t;
}

const platform::EnumTable<CurrencyType>& CurrencyTypeNames() {
    static const platform::EnumTable<CurrencyType> t = {{CurrencyType::gems, "gems"}, {CurrencyType::coins, "coins"}};
    return t;
}

GameElementCurrency GameElementCurrency::FromJSON(const platform::JSONObject& json) {
    using namespace ConfigRules;
    const Reader r(json, "GameElementCurrency");
    GameElementCurrency c;
    c.Type = r.Enum(Schema::Type, CurrencyTypeNames());
    c.Cost = r.Int(Schema::Cost, Num::NotNegative().Because("a price is never negative"));
    return c;
}

platform::JSONObject GameElementCurrency::ToJSON() const {
    platform::JSONObject json = platform::JSONObject::Object();
    json.SetEnum(Schema::Type, Type, CurrencyTypeNames());
    json.Set(Schema::Cost, Cost);
    return json;
}

GameElement GameElement::FromJSON(const platform::JSONObject& json) {
    using namespace ConfigRules;
    const Reader r(json, "GameElement");
    GameElement e;
    e.Id = r.Text(Schema::Id, Txt::NotEmpty().Because("the catalogue finds an element by it"));
    e.Type = r.Enum(Schema::Type, GameElementTypeNames());
    e.BaseId = r.Text(Schema::BaseId, Txt::Any());
    e.Name = r.Text(Schema::Name, Txt::Any());
    e.Currency = r.Record<GameElementCurrency>(Schema::Currency);
    // "d" goes out as text and back through the dictionary reader, as every free-form dictionary does
    if (auto data = Utils::GetDictionaryFromJSONString(json.GetObject(Schema::Data).ToString())) e.Data = std::move(*data);
    return e;
}

platform::JSONObject GameElement::ToJSON() const {
    platform::JSONObject json = platform::JSONObject::Object();
    json.Set(Schema::Id, Id);
    json.SetEnum(Schema::Type, Type, GameElementTypeNames());
    json.Set(Schema::BaseId, BaseId);
    json.Set(Schema::Name, Name);
    json.Set(Schema::Currency, Currency.ToJSON());
    return json;
}

void GameElementManager::LoadGameElementsFromString(const std::optional<std::string>& str) {
    std::optional<platform::JSONNode> doc;
    if (str) doc = platform::JSONNode::TryParseObject(*str);
    LoadGameElements(doc ? *doc : platform::JSONNode::Object());
}

void GameElementManager::LoadGameElements(const platform::JSONNode& document) {
    // Collected apart from the live list: if the third of five elements throws, the two already
    // built go away with this vector and GameElements is untouched.
    std::vector<std::shared_ptr<GameElement>> loaded;
    const std::vector<platform::JSONNode> elements = document.GetArray("GameElements");
    for (size_t i = 0; i < elements.size(); ++i) {
        const ConfigRules::ElementScope scope("GameElements", i, &elements[i]);
        loaded.push_back(std::make_shared<GameElement>(GameElement::FromJSON(elements[i])));
    }
    // Elements handed out before this point stay alive through their shared pointers, but they are
    // no longer the catalogue's own objects.
    GameElements = std::move(loaded);
}

// A linear search in catalogue order, so the first entry wins when an id occurs twice.
std::shared_ptr<GameElement> GameElementManager::GetGameElementWithId(const std::string& id) {
    for (const auto& e : GameElements)
        if (e->Id == id) return e;
    return nullptr;
}

// The vector is new but the elements are shared: reordering the result leaves the catalogue alone,
// while editing an element changes it there too.
std::vector<std::shared_ptr<GameElement>> GameElementManager::GetPickupGameElements() {
    std::vector<std::shared_ptr<GameElement>> out;
    for (const auto& e : GameElements)
        if (e->Type == GameElementType::Pickup) out.push_back(e);
    return out;
}
