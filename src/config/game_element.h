// The game-element catalogue: vehicles, parts, pickups, chests and drones with their display names
// and prices, read from the configuration text "GameElements".
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json_dict.h"
#include "platform/json_node.h"

enum class GameElementType { Vehicle = 0, MainWeapon = 1, SideWeapon = 2, Turret = 3, Armor = 4, Pickup = 5, Chest = 6, Drone = 7 };
enum class CurrencyType { gems = 0, coins = 1 };

const platform::EnumTable<GameElementType>& GameElementTypeNames();
const platform::EnumTable<CurrencyType>& CurrencyTypeNames();

struct GameElementCurrency {
    struct Schema {
        static constexpr std::string_view Type = "t";
        static constexpr std::string_view Cost = "c";
    };

    CurrencyType Type = CurrencyType::gems;  // no default member: a missing name is an error
    int32_t Cost = 0;

    static GameElementCurrency FromJSON(const platform::JSONObject& json);
    platform::JSONObject ToJSON() const;
};

struct GameElement {
    struct Schema {
        static constexpr std::string_view Id = "i";
        static constexpr std::string_view Type = "t";
        static constexpr std::string_view BaseId = "b";
        static constexpr std::string_view Name = "n";
        static constexpr std::string_view Currency = "c";
        static constexpr std::string_view Data = "d";
    };

    std::string Id;
    GameElementType Type = GameElementType::Vehicle;  // no default member: a missing name is an error
    std::string BaseId;  // the base element or item it belongs to
    std::string Name;    // display name
    GameElementCurrency Currency;
    platform::JsonDict Data = platform::JsonDict::object();  // free-form extra data

    static GameElement FromJSON(const platform::JSONObject& json);
    platform::JSONObject ToJSON() const;  // without "d"
    void Buy() {}  // buying goes through the store, not the catalogue
};

class GameElementManager {
public:
    static constexpr std::string_view FILE_NAME = "GameElements.json";
    static inline std::vector<std::shared_ptr<GameElement>> GameElements;  // in the order of the text

    // Replaces the catalogue with the array "GameElements" of str (none or no JSON object: empty).
    // A broken element throws and leaves the earlier catalogue in place.
    static void LoadGameElementsFromString(const std::optional<std::string>& str);
    static void LoadGameElements(const platform::JSONNode& document);  // the same from a parsed document
    static std::shared_ptr<GameElement> GetGameElementWithId(const std::string& id);  // null when none
    static std::vector<std::shared_ptr<GameElement>> GetPickupGameElements();

    static void ResetForTests() { GameElements.clear(); }
};
