// The game-element catalogue read from "GameElements".
#include <gtest/gtest.h>

#include "config/game_element.h"
#include "platform/errors.h"

namespace {

// Feeds small JSON texts to the static catalogue in GameElementManager and checks the records, the
// queries over them and the handling of bad input. The catalogue is shared by all tests in the
// process, so the fixture resets it before and after each one. A test loads a text and then reads
// GameElements or a query result. One test turns an element to JSON and back without using the
// catalogue.
class GameElementTest : public ::testing::Test {
protected:
    void SetUp() override { GameElementManager::ResetForTests(); }
    void TearDown() override { GameElementManager::ResetForTests(); }
};

TEST_F(GameElementTest, ReadsAnElementWithItsDefaults) {
    GameElementManager::LoadGameElementsFromString(
        R"({"GameElements":[{"i":"V1","t":"Vehicle","c":{"t":"coins","c":500}}]})");
    ASSERT_EQ(GameElementManager::GameElements.size(), 1u);
    const GameElement& e = *GameElementManager::GameElements[0];
    EXPECT_EQ(e.Id, "V1");
    EXPECT_EQ(e.Type, GameElementType::Vehicle);
    EXPECT_EQ(e.Currency.Type, CurrencyType::coins);
    EXPECT_EQ(e.Currency.Cost, 500);
    EXPECT_EQ(e.BaseId, "");
    EXPECT_EQ(e.Name, "");
    // An absent "d" gives an empty object, checked in two parts: first the kind, then the lack of
    // members.
    EXPECT_TRUE(e.Data.is_object());
    EXPECT_TRUE(e.Data.empty());
}

TEST_F(GameElementTest, QueriesByIdAndPickups) {
    GameElementManager::LoadGameElementsFromString(R"({"GameElements":[
        {"i":"Boost","t":"Pickup","c":{"t":"coins","c":200}},
        {"i":"V1","t":"Vehicle","c":{"t":"gems","c":0},"d":{"index":1,"tags":["a"]}},
        {"i":"Magnet","t":"Pickup","c":{"t":"coins","c":200}}]})");
    // The vehicle stands between the two pickups, so the result shows both that it is filtered out
    // and that the pickups keep the order of the text.
    const auto pickups = GameElementManager::GetPickupGameElements();
    ASSERT_EQ(pickups.size(), 2u);
    EXPECT_EQ(pickups[0]->Id, "Boost");
    EXPECT_EQ(pickups[1]->Id, "Magnet");
    const auto v1 = GameElementManager::GetGameElementWithId("V1");
    ASSERT_NE(v1, nullptr);
    EXPECT_EQ(v1, GameElementManager::GameElements[1]);  // shared, not copied
    EXPECT_EQ(v1->Data["index"], 1);
    EXPECT_EQ(GameElementManager::GetGameElementWithId("v1"), nullptr);  // case-sensitive
}

TEST_F(GameElementTest, WritesAndReadsBackWithoutData) {
    GameElement e;
    e.Id = "V2_MAIN";
    e.Type = GameElementType::MainWeapon;
    e.BaseId = "V2";
    e.Name = "Main Gun";
    e.Currency = {CurrencyType::gems, 25};
    // Data is filled here to show that it is not written: ToJSON gives no "d" member, and the
    // element read back has empty Data.
    e.Data = platform::JsonDict{{"x", 1}};
    const platform::JSONObject json = e.ToJSON();
    EXPECT_EQ(json.ToString(), R"({"i":"V2_MAIN","t":"MainWeapon","b":"V2","n":"Main Gun","c":{"t":"gems","c":25}})");
    const GameElement back = GameElement::FromJSON(json);
    EXPECT_EQ(back.Id, e.Id);
    EXPECT_EQ(back.Type, e.Type);
    EXPECT_EQ(back.BaseId, e.BaseId);
    EXPECT_EQ(back.Name, e.Name);
    EXPECT_EQ(back.Currency.Type, e.Currency.Type);
    EXPECT_EQ(back.Currency.Cost, 25);
    EXPECT_TRUE(back.Data.empty());
}

TEST_F(GameElementTest, MissingOrUnreadableTextGivesAnEmptyCatalogue) {
    // No text at all, an object without the "GameElements" key and text that is not JSON all give
    // an empty catalogue without a throw.
    for (const std::optional<std::string>& text :
         {std::optional<std::string>(), std::optional<std::string>("{}"), std::optional<std::string>("junk")}) {
        // One element is loaded first, so an empty result can only come from the second load. It
        // has no "i", which the load accepts.
        GameElementManager::LoadGameElementsFromString(R"({"GameElements":[{"t":"Chest","c":{"t":"gems"}}]})");
        GameElementManager::LoadGameElementsFromString(text);
        EXPECT_TRUE(GameElementManager::GameElements.empty()) << text.value_or("(none)");
    }
}

TEST_F(GameElementTest, BrokenElementThrowsAndKeepsTheEarlierCatalogue) {
    const char* broken[] = {
        R"({"t":"Vehicle"})",                                  // no currency: its "t" is empty
        R"({"c":{"t":"coins"}})",                              // no type
        R"({"t":"","c":{"t":"coins"}})",                       // empty type
        R"({"t":"vehicle","c":{"t":"coins"}})",                // not a member name (case)
        R"({"t":"Vehicle","c":{"t":"gold"}})",                 // not a currency
        R"({"t":"Vehicle","c":{"t":"coins","c":"a lot"}})",    // text where a number is expected
        R"({"t":"Vehicle","c":7})",                            // a number where an object is expected
        R"({"t":"Vehicle","c":{"t":"coins"},"d":[1]})",        // data that is not an object
    };
    for (const char* element : broken) {
        GameElementManager::LoadGameElementsFromString(R"({"GameElements":[{"i":"KEEP","t":"Drone","c":{"t":"gems"}}]})");
        // A good element precedes the broken one. A load that added elements to the catalogue
        // while parsing would leave OK behind, so finding only KEEP shows that the new list
        // replaces the old one only once it is complete.
        const std::string text = std::string(R"({"GameElements":[{"i":"OK","t":"Chest","c":{"t":"gems"}},)") + element + "]}";
        EXPECT_THROW(GameElementManager::LoadGameElementsFromString(text), platform::Error) << element;
        ASSERT_EQ(GameElementManager::GameElements.size(), 1u) << element;
        EXPECT_EQ(GameElementManager::GameElements[0]->Id, "KEEP") << element;
    }
}

}  // namespace
