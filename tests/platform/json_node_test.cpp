// The typed JSON value of configuration records and saves: defaults, rounding, wrong kinds, arrays,
// enums, and writing every kind back in document order.
#include <gtest/gtest.h>

#include <functional>

#include "platform/json_node.h"

using namespace platform;

namespace {

// Takes JSONNode, JSONObject and JSONArray from parsing through typed reads to writing. A getter
// gives a default for a missing or null key, converts a value that has a sensible reading in the
// asked type, and throws an error naming the key for most other kinds. The tables of integers and
// wrong kinds mark the border between those last two. The writing tests build documents with
// chained Set and Add calls, compare the exact text, and parse it again to see that nothing was
// lost.
TEST(JSONNode, MissingKeysReadAsDefaults) {
    const JSONObject js = JSONNode::Parse(R"({"Key":5,"n":null})");
    for (const char* key : {"missing", "key", "n"}) {  // keys are case-sensitive; null reads as missing
        SCOPED_TRACE(key);
        EXPECT_EQ(js.GetInt(key), 0);
        EXPECT_EQ(js.GetLong(key), 0);
        EXPECT_EQ(js.GetFloat(key), 0.0f);
        EXPECT_EQ(js.GetDouble(key), 0.0);
        EXPECT_FALSE(js.GetBool(key));
        EXPECT_EQ(js.GetString(key), "");
        EXPECT_TRUE(js.GetArray(key).empty());
        EXPECT_TRUE(js.GetIntArray(key).empty());
        const JSONObject nested = js.GetObject(key);  // a nested record always exists
        EXPECT_TRUE(nested.IsObject());
        EXPECT_EQ(nested.Count(), 0u);
        // GetObject gives an empty object for an absent key, so reads can be chained through
        // levels that do not exist.
        EXPECT_EQ(nested.GetObject("deeper").GetInt("x"), 0);
    }
    EXPECT_TRUE(js.HasKey("n"));
    EXPECT_FALSE(js.HasKey("key"));
    // At is the strict lookup: it throws where the getters fall back to a default.
    EXPECT_THROW(js.At("missing"), JsonError);
    EXPECT_EQ(js.At("Key").AsInt(), 5);
}

// One value and its three readings: GetInt and GetLong round, GetIntTruncated is listed apart
// because it may differ. json is pasted into the document as it stands, so a text value has to
// bring its own quotes.
struct IntCase {
    const char* json;  // the value under "v"
    int32_t asInt;
    int64_t asLong;
    int32_t truncated;
    friend void PrintTo(const IntCase& c, std::ostream* os) { *os << c.json; }
};

class JSONNodeIntegers : public ::testing::TestWithParam<IntCase> {};

TEST_P(JSONNodeIntegers, RoundHalfToEvenAndTruncate) {
    const auto& c = GetParam();
    const JSONObject js = JSONNode::Parse(std::string("{\"v\":") + c.json + "}");
    EXPECT_EQ(js.GetInt("v"), c.asInt);
    EXPECT_EQ(js.GetLong("v"), c.asLong);
    EXPECT_EQ(js.GetIntTruncated("v"), c.truncated);
}

// 2.5, -2.5 and 0.5 lie halfway and go to the even neighbour, giving 2, -2 and 0; rounding away
// from zero would give 3, -3 and 1. For truncation, 3.5 gives 3, and -2.7 gives -2 where rounding
// down would give -3. A number in quotes follows the rounding rule as well. The last case is the
// lowest int32, which must not count as an overflow.
INSTANTIATE_TEST_SUITE_P(Values, JSONNodeIntegers,
                         ::testing::Values(IntCase{"2.5", 2, 2, 2}, IntCase{"3.5", 4, 4, 3}, IntCase{"-2.5", -2, -2, -2},
                                           IntCase{"0.5", 0, 0, 0}, IntCase{"1.5", 2, 2, 1},
                                           IntCase{"2.7", 3, 3, 2}, IntCase{"-2.7", -3, -3, -2},
                                           IntCase{"7", 7, 7, 7}, IntCase{"\"12\"", 12, 12, 12},
                                           IntCase{"\"2.5\"", 2, 2, 2}, IntCase{"1e2", 100, 100, 100},
                                           IntCase{"-2147483648", INT32_MIN, INT32_MIN, INT32_MIN}));

TEST(JSONNode, FloatsReadAndWriteInShortestForm) {
    const JSONObject js = JSONNode::Parse(R"({"f":0.33,"t":"0.1","i":3})");
    EXPECT_EQ(js.GetFloat("f"), 0.33f);
    EXPECT_EQ(js.GetFloat("t"), 0.1f);
    EXPECT_EQ(js.GetFloat("i"), 3.0f);
    // The double comes from the digits in the document. Taken through a float it would be
    // 0.33000001311302185 and this comparison would fail.
    EXPECT_EQ(js.GetDouble("f"), 0.33);
    JSONObject out;
    // f is set from a literal and g from a value that was parsed; the same text for both shows
    // that a float gains no digits on its way through a document.
    out.Set("f", 0.33f).Set("g", js.GetFloat("f"));
    EXPECT_EQ(out.ToString(), R"({"f":0.33,"g":0.33})");
    EXPECT_EQ(JSONNode::Parse(out.ToString()).GetFloat("g"), 0.33f);
}

struct WrongKindCase {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores, as GoogleTest demands.
    const char* name;
    const char* json;
    // Held as a function because the getters differ in name and return type. The value read is
    // dropped; only the error counts.
    std::function<void(const JSONObject&)> read;
    friend void PrintTo(const WrongKindCase& c, std::ostream* os) { *os << c.name; }
};

class JSONNodeWrongKind : public ::testing::TestWithParam<WrongKindCase> {};

TEST_P(JSONNodeWrongKind, IsAnErrorNamingTheKey) {
    const JSONObject js = JSONNode::Parse(GetParam().json);
    // A plain try block and not EXPECT_THROW, since the message has to be looked at too.
    // ADD_FAILURE is reached only when the read did not throw.
    try {
        GetParam().read(js);
        ADD_FAILURE() << "no error";
    } catch (const JsonError& e) {
        EXPECT_NE(std::string(e.what()).find("Key 'v'"), std::string::npos) << e.what();
    }
}

// Texts convert only when the whole text is a number, so "1,5" and the empty text fail although
// "2.5" is accepted elsewhere. Neither 1 nor "yes" passes for a truth value. In the last two cases
// the bad element sits inside an array, one of them two levels down, and the error still has to
// name the key that was asked for.
INSTANTIATE_TEST_SUITE_P(
    Reads, JSONNodeWrongKind,
    ::testing::Values(
        WrongKindCase{"TextAsInt", R"({"v":"abc"})", [](const JSONObject& j) { j.GetInt("v"); }},
        WrongKindCase{"TextAsFloat", R"({"v":"1,5"})", [](const JSONObject& j) { j.GetFloat("v"); }},
        WrongKindCase{"EmptyTextAsLong", R"({"v":""})", [](const JSONObject& j) { j.GetLong("v"); }},
        WrongKindCase{"BoolAsInt", R"({"v":true})", [](const JSONObject& j) { j.GetInt("v"); }},
        WrongKindCase{"ObjectAsInt", R"({"v":{}})", [](const JSONObject& j) { j.GetInt("v"); }},
        WrongKindCase{"NumberAsObject", R"({"v":3})", [](const JSONObject& j) { j.GetObject("v"); }},
        WrongKindCase{"ArrayAsObject", R"({"v":[1]})", [](const JSONObject& j) { j.GetObject("v"); }},
        WrongKindCase{"ObjectAsText", R"({"v":{}})", [](const JSONObject& j) { j.GetString("v"); }},
        WrongKindCase{"TextAsBool", R"({"v":"yes"})", [](const JSONObject& j) { j.GetBool("v"); }},
        WrongKindCase{"NumberAsBool", R"({"v":1})", [](const JSONObject& j) { j.GetBool("v"); }},
        WrongKindCase{"TextInIntArray", R"({"v":[1,"x"]})", [](const JSONObject& j) { j.GetIntArray("v"); }},
        WrongKindCase{"TextInFloatRows", R"({"v":[[1],["x"]]})", [](const JSONObject& j) { j.GetFloatArrays("v"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JSONNode, OutOfRangeIntegerIsAnOverflow) {
    const JSONObject js = JSONNode::Parse(R"({"v":3000000000})");
    // The value is past 2147483647; cut to 32 bits it would read as -1294967296, so the read has
    // to throw.
    EXPECT_THROW(js.GetInt("v"), OverflowError);
    EXPECT_EQ(js.GetLong("v"), 3000000000);
}

TEST(JSONNode, ArraysConvertElementByElement) {
    const JSONObject js = JSONNode::Parse(
        R"({"i":[1,2.5,3.5,"4"],"f":[0.5,1,"2.25"],"b":[true,false],"s":["a",1,2.5,true,null],
            "rows":[[1,2.5],[],[3]],"irows":[[1,2],[3]],"notArray":5,"objs":[{"x":1},{"x":2}]})");
    // Elements follow the rules of single values: 2.5 rounds to 2, 3.5 to 4, and the text "4" is
    // parsed.
    EXPECT_EQ(js.GetIntArray("i"), (std::vector<int32_t>{1, 2, 4, 4}));
    EXPECT_EQ(js.GetLongArray("i"), (std::vector<int64_t>{1, 2, 4, 4}));
    EXPECT_EQ(js.GetFloatArray("f"), (std::vector<float>{0.5f, 1.0f, 2.25f}));
    EXPECT_EQ(js.GetDoubleArray("f"), (std::vector<double>{0.5, 1.0, 2.25}));
    EXPECT_EQ(js.GetBoolArray("b"), (std::vector<bool>{true, false}));
    // Numbers and truth values are turned into text, and null becomes an empty text that keeps its
    // place, so the result has as many entries as the array.
    EXPECT_EQ(js.GetStringArray("s"), (std::vector<std::string>{"a", "1", "2.5", "True", ""}));
    EXPECT_EQ(js.GetFloatArrays("rows"), (std::vector<std::vector<float>>{{1.0f, 2.5f}, {}, {3.0f}}));
    EXPECT_EQ(js.GetIntArrays("irows"), (std::vector<std::vector<int32_t>>{{1, 2}, {3}}));
    // A number is no array, yet this gives an empty list, whereas GetObject on a number throws.
    EXPECT_TRUE(js.GetArray("notArray").empty());
    const auto objs = js.GetArray("objs");
    ASSERT_EQ(objs.size(), 2u);
    EXPECT_EQ(objs[1].GetInt("x"), 2);
    EXPECT_EQ(js.Get("objs").ElementAt(0).GetInt("x"), 1);
    // The list has two elements, so 2 is the first index outside it.
    EXPECT_THROW(js.Get("objs").ElementAt(2), JsonError);
}

enum class PickupType { None, DoubleShot, Magnet };
const EnumTable<PickupType> kPickupNames = {
    {PickupType::None, "None"}, {PickupType::DoubleShot, "DoubleShot"}, {PickupType::Magnet, "Magnet"}};

TEST(JSONNode, EnumsByCaseSensitiveName) {
    const JSONObject js = JSONNode::Parse(R"({"a":"DoubleShot","b":"doubleshot","c":"","d":"Nope"})");
    EXPECT_EQ(js.GetEnum("a", kPickupNames), PickupType::DoubleShot);
    EXPECT_THROW(js.GetEnum("b", kPickupNames), JsonError);
    EXPECT_THROW(js.GetEnum("c", kPickupNames), JsonError);
    EXPECT_THROW(js.GetEnum("missing", kPickupNames), JsonError);
    // records that map an empty name to a default member
    EXPECT_EQ(js.GetEnum("c", kPickupNames, PickupType::Magnet), PickupType::Magnet);
    EXPECT_EQ(js.GetEnum("missing", kPickupNames, PickupType::Magnet), PickupType::Magnet);
    // The fallback stands in for an empty or missing name only. An unknown name still throws, so a
    // misspelt one does not quietly become the default.
    EXPECT_THROW(js.GetEnum("d", kPickupNames, PickupType::Magnet), JsonError);
    JSONObject out;
    out.SetEnum("t", PickupType::Magnet, kPickupNames);
    EXPECT_EQ(out.ToString(), R"({"t":"Magnet"})");
}

TEST(JSONNode, WritesEveryKindInOrderAndReadsItBack) {
    JSONObject inner;
    inner.Set("q", 3);
    JSONArray rows = JSONNode::Array();
    // The outer Add gives back rows itself, so the second one appends to rows and not to the inner
    // array. The result is [[1,2],[]].
    rows.Add(JSONNode::Array().Add(1).Add(2)).Add(JSONNode::Array());
    JSONObject js;
    // The value of "l" is 2^53 + 1, the smallest positive whole number a double cannot hold; it
    // would come back as 9007199254740992.
    js.Set("z", 7)
        .Set("l", int64_t{9007199254740993})
        .Set("b", true)
        .Set("s", "t\"x")
        .Set("f", 2.5f)
        .Set("d", 0.1)
        .Set("o", inner)
        .Set("a", rows)
        .Set("e", std::string());
    js.Set("z", 8);  // replacing keeps the key's place
    const std::string text = js.ToString();
    EXPECT_EQ(text, R"({"z":8,"l":9007199254740993,"b":true,"s":"t\"x","f":2.5,"d":0.1,"o":{"q":3},"a":[[1,2],[]],"e":""})");
    JSONObject back = JSONNode::Parse(text);
    EXPECT_EQ(back, js);
    EXPECT_EQ(back.Keys(), (std::vector<std::string>{"z", "l", "b", "s", "f", "d", "o", "a", "e"}));
    EXPECT_EQ(back.GetLong("l"), 9007199254740993);  // not squeezed through a double
    EXPECT_EQ(back.GetObject("o").GetInt("q"), 3);
    EXPECT_TRUE(back.Remove("z"));
    EXPECT_FALSE(back.HasKey("z"));
}

TEST(JSONNode, ParsingAndWritingRules) {
    EXPECT_THROW(JSONNode::Parse("{oops"), JsonParseError);
    EXPECT_FALSE(JSONNode::TryParseObject("").has_value());
    // [1] is valid JSON, but only an object at the top level is accepted.
    EXPECT_FALSE(JSONNode::TryParseObject("[1]").has_value());
    EXPECT_TRUE(JSONNode::TryParseObject("{}").has_value());
    JSONNode array = JSONNode::Array();
    EXPECT_THROW(array.Set("k", 1), JsonError);
    JSONNode object;
    // A node made without arguments takes no elements, just as the array above takes no member:
    // the call throws and does not change the node's kind.
    EXPECT_THROW(object.Add(1), JsonError);
    JSONNode null(JsonValue{});
    null.Set("k", 1);  // a null value becomes an object on first write
    EXPECT_EQ(null.ToString(), R"({"k":1})");
}

}  // namespace
