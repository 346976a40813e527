// Dictionary JSON: top-level rules, number kinds, order and round trips, and the keyed readers.
#include <gtest/gtest.h>

#include "platform/json_dict.h"

using namespace platform;

namespace {

// Checks how a JSON text becomes a dictionary, how a dictionary is written back, and how
// DictReader converts single members. Outcome separates the four ways a top-level text can end: a
// dictionary, no value, or one of two exception types. The same table of texts runs through the
// strict and the lenient parser, so the two cannot drift apart. The reader tests share one parsed
// document and differ in which member they ask for and as what type.
enum class Outcome { Dict, None, ParseError, CastError };

struct DeserializeCase {
    const char* text;
    Outcome outcome;
    // GoogleTest finds PrintTo through the argument's type and uses it in failure messages. The
    // quotes keep the empty text visible, as ''.
    friend void PrintTo(const DeserializeCase& c, std::ostream* os) { *os << "'" << c.text << "'"; }
};

class DeSerializeJSONTest : public ::testing::TestWithParam<DeserializeCase> {};

TEST_P(DeSerializeJSONTest, TopLevelRules) {
    const auto& c = GetParam();
    // null is valid JSON that holds no dictionary, "[1,2]" is valid but of the wrong kind, and "{"
    // is not valid at all; each of these has its own outcome.
    switch (c.outcome) {
        case Outcome::Dict: EXPECT_TRUE(DeSerializeJSON(c.text).has_value()); break;
        case Outcome::None: EXPECT_FALSE(DeSerializeJSON(c.text).has_value()); break;
        case Outcome::ParseError: EXPECT_THROW(DeSerializeJSON(c.text), JsonParseError); break;
        case Outcome::CastError: EXPECT_THROW(DeSerializeJSON(c.text), JsonCastError); break;
    }
    // the lenient form turns every failure into none
    EXPECT_EQ(TryParseDictionary(c.text).has_value(), c.outcome == Outcome::Dict);
}

// Blanks around the object are accepted, other text after it is not. 1e400 is well formed but
// beyond the largest double, about 1.8e308, and has to fail instead of turning into infinity.
INSTANTIATE_TEST_SUITE_P(Texts, DeSerializeJSONTest,
                         ::testing::Values(DeserializeCase{"{}", Outcome::Dict},
                                           DeserializeCase{" {\"a\":1} ", Outcome::Dict},
                                           DeserializeCase{"null", Outcome::None},
                                           DeserializeCase{"[1,2]", Outcome::CastError},
                                           DeserializeCase{"3", Outcome::CastError},
                                           DeserializeCase{"\"x\"", Outcome::CastError},
                                           DeserializeCase{"", Outcome::ParseError},
                                           DeserializeCase{"{", Outcome::ParseError},
                                           DeserializeCase{"{\"a\":1} x", Outcome::ParseError},
                                           DeserializeCase{"not json", Outcome::ParseError},
                                           DeserializeCase{"{\"a\":1e400}", Outcome::ParseError}));

TEST(JsonDict, WholeNumbersAreInt64AndOthersDouble) {
    const JsonDict d = *DeSerializeJSON(
        R"({"a":3,"b":2.5,"c":-7,"d":1e3,"e":9223372036854775807,"f":18446744073709551616,"g":3.0,"n":null})");
    // In nlohmann::json is_number_integer() is true for unsigned values as well, and a
    // non-negative whole number is parsed as unsigned by default. The second test is what shows
    // that the value was stored as signed.
    EXPECT_TRUE(d["a"].is_number_integer() && !d["a"].is_number_unsigned());
    EXPECT_EQ(d["a"].get<int64_t>(), 3);
    EXPECT_TRUE(d["b"].is_number_float());
    EXPECT_EQ(d["c"].get<int64_t>(), -7);
    EXPECT_TRUE(d["d"].is_number_float());  // an exponent makes it a double
    EXPECT_TRUE(d["e"].is_number_integer() && !d["e"].is_number_unsigned());
    EXPECT_EQ(d["e"].get<int64_t>(), INT64_MAX);
    // 18446744073709551616 is 2^64, one past the unsigned range too, so no 64-bit integer could
    // hold it.
    EXPECT_TRUE(d["f"].is_number_float());  // beyond int64
    EXPECT_TRUE(d["g"].is_number_float());
    // A null member stays in the dictionary, so contains() still tells it from a missing one.
    EXPECT_TRUE(d.contains("n") && d["n"].is_null());
}

TEST(JsonDict, OrderIsKeptThroughParseAndWrite) {
    const std::string text = R"({"z":1,"a":{"y":true,"b":null},"m":[1,"x",0.33,-2.5],"k":"t\"q"})";
    const JsonDict d = *DeSerializeJSON(text);
    std::vector<std::string> keys;
    for (const auto& [k, v] : d.items()) keys.push_back(k);
    // Sorted by name the keys would come out as a, k, m, z.
    EXPECT_EQ(keys, (std::vector<std::string>{"z", "a", "m", "k"}));
    EXPECT_EQ(SerializeJSON(d), text);
}

TEST(JsonDict, FloatsRoundTrip) {
    JsonDict d = JsonDict::object();
    // Widened to a double, 0.33f is 0.33000001311302185, and all those digits would be written.
    // JsonFloat gives a value that is written as 0.33.
    d["f"] = JsonFloat(0.33f);
    d["d"] = 0.1;
    EXPECT_EQ(SerializeJSON(d), R"({"f":0.33,"d":0.1})");
    const JsonDict back = *DeSerializeJSON(SerializeJSON(d));
    const DictReader r(&back);
    EXPECT_EQ(r.GetFloat("f"), 0.33f);
    EXPECT_EQ(r.GetDouble("d"), 0.1);
}

TEST(JsonDict, InvalidUtf8IsReplacedNotFatal) {
    JsonDict d = JsonDict::object();
    // The byte 0xff occurs in no valid UTF-8 text. The literal is split because b is a hex digit
    // and would otherwise be read as part of the escape.
    d["s"] = std::string("a\xff" "b");
    EXPECT_NO_THROW(SerializeJSON(d));
}

class DictReaderTest : public ::testing::Test {
protected:
    // Declared before r: members are initialised in the order of their declaration, and r is built
    // from the address of doc.
    const JsonDict doc = *DeSerializeJSON(R"({"i":3,"f":2.5,"b":true,"s":"text","ns":"42","n":null,
        "big":3000000000,"neg":-1,"list":["a",1,"b",null],"obj":{"k":1},"e":"gold","en":"2","eb":"Gold"})");
    const DictReader r{&doc};
};

TEST_F(DictReaderTest, WholeNumber) {
    EXPECT_EQ(r.GetInt("i"), 3);
    EXPECT_EQ(r.GetLong("i"), 3);
    EXPECT_EQ(r.GetFloat("i"), 3.0f);
    // GetString answers for texts alone, while GetAsString on the next line converts the number.
    EXPECT_EQ(r.GetString("i"), std::nullopt);
    EXPECT_EQ(r.GetAsString("i"), "3");
    EXPECT_THROW(r.GetBool("i"), JsonCastError);
}

TEST_F(DictReaderTest, NumbersParseTheTextForm) {
    EXPECT_EQ(r.GetFloat("f"), 2.5f);
    EXPECT_EQ(r.GetDouble("f"), 2.5);
    EXPECT_THROW(r.GetInt("f"), FormatError);   // 2.5 is no whole number
    EXPECT_THROW(r.GetInt("b"), FormatError);   // "True"
    EXPECT_THROW(r.GetInt("s"), FormatError);
    EXPECT_EQ(r.GetInt("ns"), 42);              // numeric text
    // 3000000000 is above the int32 limit of 2147483647 but fits GetLong.
    EXPECT_THROW(r.GetInt("big"), OverflowError);
    EXPECT_EQ(r.GetLong("big"), 3000000000);
    // -1 is refused and not wrapped round to 4294967295.
    EXPECT_THROW(r.GetUInt("neg"), OverflowError);
    EXPECT_EQ(r.GetUInt("i"), 3u);
}

TEST_F(DictReaderTest, TextsTruthValuesAndLists) {
    EXPECT_TRUE(r.GetBool("b"));
    EXPECT_THROW(r.GetBool("s"), JsonCastError);
    EXPECT_EQ(r.GetString("s"), "text");
    EXPECT_EQ(r.GetAsString("b"), "True");
    EXPECT_EQ(r.GetAsString("obj"), R"({"k":1})");
    // The list holds "a", 1, "b" and null. Elements that are not texts are left out and not
    // converted, so positions in the result need not match those in the list.
    EXPECT_EQ(r.GetStringList("list"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(r.GetStringList("i").empty());
    EXPECT_TRUE(r.GetStringList("missing").empty());
    EXPECT_NE(r.GetDictionary("obj"), nullptr);
    // For nested values the wrong kind gives a null pointer, where GetBool on a text throws;
    // callers have to test the pointer.
    EXPECT_EQ(r.GetDictionary("list"), nullptr);
    EXPECT_NE(r.GetList("list"), nullptr);
    EXPECT_EQ(r.GetList("obj"), nullptr);
}

TEST_F(DictReaderTest, MissingAndNull) {
    EXPECT_TRUE(r.HasKey("n"));
    EXPECT_FALSE(r.HasKey("missing"));
    EXPECT_FALSE(r.HasKey("I"));  // keys are case-sensitive
    // Null and missing read the same; only HasKey above tells them apart. GetString gives nullopt
    // for both, GetAsString an empty text.
    for (const char* key : {"n", "missing"}) {
        EXPECT_EQ(r.GetInt(key), 0);
        EXPECT_EQ(r.GetLong(key), 0);
        EXPECT_EQ(r.GetFloat(key), 0.0f);
        EXPECT_FALSE(r.GetBool(key));
        EXPECT_EQ(r.GetString(key), std::nullopt);
        EXPECT_EQ(r.GetAsString(key), "");
    }
    // A reader without a dictionary answers as if the key were missing, so nothing here throws.
    const DictReader none(nullptr);
    EXPECT_FALSE(none.HasKey("i"));
    EXPECT_EQ(none.GetInt("i"), 0);
    EXPECT_EQ(none.GetString("s"), std::nullopt);
    EXPECT_TRUE(none.GetStringList("list").empty());
}

// The numbers are written out because a text may carry one: "2" under "en" has to reach gem.
enum class Kind { none = 0, gold = 1, gem = 2 };
const EnumTable<Kind> kKindNames = {{Kind::none, "none"}, {Kind::gold, "gold"}, {Kind::gem, "gem"}};

TEST_F(DictReaderTest, EnumsByNameOrNumber) {
    EXPECT_EQ(r.GetEnum("e", kKindNames), Kind::gold);
    EXPECT_EQ(r.GetEnum("en", kKindNames), Kind::gem);
    EXPECT_THROW(r.GetEnum("eb", kKindNames), JsonError);  // case-sensitive
    EXPECT_THROW(r.GetEnum("missing", kKindNames), JsonError);
    // The member "i" is the number 3. Only a number written as text, like "en", can stand for an
    // enum value.
    EXPECT_THROW(r.GetEnum("i", kKindNames), JsonError);  // not a text
}

}  // namespace
