// Documents read in place (the configuration load's reader) answer every read as the parsed tree
// does: values, defaults, errors and their words, repeated keys, and writes that copy out.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/json_node.h"
#include "support/case_label.h"

using namespace platform;

namespace {

// Holds two readers of the same JSON text against each other: TryParseObject, which builds a tree,
// and ReadObject, which reads the text in place. Reads asks a node for one key through a long row
// of getters and notes each value or error message as a line, so comparing two such lists shows a
// difference in value, default or wording. The remaining tests aim at what is particular to
// reading in place: remembered lookups, reused documents, writes that copy, and the walk over
// elements. In these tests the text outlives the nodes read from it.
enum class Colour { Red, Green };
const EnumTable<Colour> kColours = {{Colour::Red, "Red"}, {Colour::Green, "Green"}};

// Puts a comma after each element, so 1 and 2 show as "[1,2,]" and an empty list as "[]". The last
// comma does not matter, because both sides of a comparison are written this way.
template <class T>
std::string Show(const std::vector<T>& v) {
    std::ostringstream out;
    out << "[";
    for (const auto& e : v) out << e << ",";
    return out.str() + "]";
}

// Streams have no output for a vector, so rows need an overload of their own, which is preferred
// to the template because it is not one. It calls the template for each row: {{1, 2}, {}} shows as
// "[1,2,][]", and no rows at all as an empty text.
std::string Show(const std::vector<std::vector<float>>& rows) {
    std::string out;
    for (const auto& row : rows) out += Show(row);
    return out;
}

// Every read of one key, each as its value or its error's words.
std::vector<std::string> Reads(const JSONNode& js, const std::string& key) {
    std::vector<std::string> out;
    // Runs one read and adds exactly one line for it. An exception is an answer like any other
    // here: it is caught so the reads after it still run and the lists of two nodes stay level,
    // line by line.
    const auto read = [&](const char* what, const std::function<std::string()>& f) {
        try {
            out.push_back(std::string(what) + " " + f());
        } catch (const std::exception& e) {
            out.push_back(std::string(what) + " error: " + e.what());
        }
    };
    read("HasKey", [&] { return std::to_string(js.HasKey(key)); });
    read("HasValue", [&] { return std::to_string(js.HasValue(key)); });
    read("GetInt", [&] { return std::to_string(js.GetInt(key)); });
    read("GetLong", [&] { return std::to_string(js.GetLong(key)); });
    read("GetFloat", [&] { return std::to_string(js.GetFloat(key)); });
    read("GetDouble", [&] { return std::to_string(js.GetDouble(key)); });
    read("GetIntTruncated", [&] { return std::to_string(js.GetIntTruncated(key)); });
    read("GetBool", [&] { return std::to_string(js.GetBool(key)); });
    read("GetString", [&] { return js.GetString(key); });
    read("GetObject", [&] { return js.GetObject(key).ToString(); });
    read("GetArray", [&] { return std::to_string(js.GetArray(key).size()); });
    read("GetIntArray", [&] { return Show(js.GetIntArray(key)); });
    read("GetLongArray", [&] { return Show(js.GetLongArray(key)); });
    read("GetFloatArray", [&] { return Show(js.GetFloatArray(key)); });
    read("GetDoubleArray", [&] { return Show(js.GetDoubleArray(key)); });
    read("GetBoolArray", [&] { return Show(js.GetBoolArray(key)); });
    read("GetStringArray", [&] { return Show(js.GetStringArray(key)); });
    read("GetIntArrays", [&] { return std::to_string(js.GetIntArrays(key).size()); });
    read("GetFloatArrays", [&] { return Show(js.GetFloatArrays(key)); });
    // the lists of the record readers: what the key holds, then the elements
#define ZV_LIST_READ(name, Type)                                                  \
    read(#name, [&] {                                                             \
        std::vector<Type> out;                                                    \
        const char* found[] = {"missing", "list", "not a list"};                  \
        const std::string shown = found[static_cast<int>(js.name(key, &out))];    \
        return shown + Show(out);                                                 \
    })
    // The macro uses the value returned by the reader as an index into found: 0 is missing, 1 a
    // list, 2 not a list. The call has a statement of its own so that out is filled before Show
    // reads it.
    ZV_LIST_READ(IntsAt, int32_t);
    ZV_LIST_READ(LongsAt, int64_t);
    ZV_LIST_READ(FloatsAt, float);
    ZV_LIST_READ(BoolsAt, bool);
    ZV_LIST_READ(TextsAt, std::string);
    ZV_LIST_READ(FloatRowsAt, std::vector<float>);
#undef ZV_LIST_READ
    read("GetEnum", [&] { return std::to_string(static_cast<int>(js.GetEnum(key, kColours))); });
    // Green is the fallback and shows as 1, so a missing key gives 1 here and an error in the line
    // above.
    read("GetEnumOrEmpty", [&] { return std::to_string(static_cast<int>(js.GetEnum(key, kColours, Colour::Green))); });
    read("Get", [&] {
        // Six kind flags, then the count, the text and the keys. For {"k":1} the line reads
        // "100000 1 {"k":1} [k,]".
        const JSONNode v = js.Get(key);
        return std::to_string(v.IsObject()) + std::to_string(v.IsArray()) + std::to_string(v.IsString()) +
               std::to_string(v.IsNumber()) + std::to_string(v.IsBool()) + std::to_string(v.IsNull()) + " " +
               std::to_string(v.Count()) + " " + v.ToString() + " " + Show(v.Keys());
    });
    read("At", [&] { return js.At(key).ToString(); });
    read("AsString", [&] { return js.Get(key).AsString(); });
    read("AsArray", [&] { return std::to_string(js.Get(key).AsArray().size()); });
    read("ElementAt", [&] { return js.Get(key).ElementAt(1).ToString(); });
    // The longest list in kText has six elements, so index 9 is outside them all and the wording
    // of that error is compared too.
    read("ElementAtOutside", [&] { return js.Get(key).ElementAt(9).ToString(); });
    return out;
}

// Texts with every kind of value, odd numbers, wrong kinds, repeated keys and nesting.
const char* const kText = R"({
    "i": 3, "neg": -7, "half": 2.5, "big": 9223372036854775807, "huge": 18446744073709551615,
    "exp": 1e3, "tiny": -0.0, "f": 0.1, "numText": "2.5", "word": "Green", "empty": "",
    "longText": "a text far longer than forty characters, shown cut short",
    "t": true, "tText": "TRUE", "n": null,
    "ints": [1, 2.5, "3", null], "floats": [0.1, "0.2", 3], "mixed": [1, "x", true, null, [2], {"k": 1}],
    "rows": [[1, 2], [3.5], []], "badRows": [[1], 2], "flags": [true, "false", null],
    "obj": {"a": 1, "b": [1, 2, 3], "c": {"d": "e"}, "a": 2},
    "dup": 1, "dup": "second", "unicode": "\u00e9\u4e2d\ud83d\ude00", "escaped": "a\"b\\c\n"
})";

// kText holds values at the edges: "big" is 2^63 - 1, the largest int64, "huge" is 2^64 - 1 and
// fits only an unsigned 64-bit number, "tiny" is a negative zero, and "half" lies midway between 2
// and 3.
TEST(JSONReadInPlace, EveryReadAnswersAsTheTreeDoes) {
    std::string text = kText;
    const std::optional<JSONNode> tree = JSONNode::TryParseObject(text);
    std::string error;
    const std::optional<JSONNode> view = JSONNode::ReadObject(text, &error);
    ASSERT_TRUE(tree && view) << error;
    EXPECT_EQ(view->Keys(), tree->Keys());  // a repeated key keeps its first place
    EXPECT_EQ(view->Count(), tree->Count());
    EXPECT_EQ(view->ToString(), tree->ToString());
    EXPECT_EQ(view->ToString(2), tree->ToString(2));
    // Equality has to hold across the two forms, not just between nodes of the same form.
    EXPECT_TRUE(*view == *tree);
    // The keys are taken from the tree, so the loop does not depend on the view's own list of
    // them.
    for (const std::string& key : tree->Keys())
        EXPECT_EQ(Reads(*view, key), Reads(*tree, key)) << key;
    EXPECT_EQ(Reads(*view, "missing"), Reads(*tree, "missing"));
    // The comparisons above would also pass if both readers took the first value. This states the
    // rule itself: of 1 and "second", the later one counts.
    EXPECT_EQ(view->GetString("dup"), "second");  // the last value
    const JSONNode obj = view->GetObject("obj");
    // Within the nested object "a" is given twice, as 1 and then 2, and "z" is absent.
    for (const char* key : {"a", "b", "c", "z"}) EXPECT_EQ(Reads(obj, key), Reads(tree->GetObject("obj"), key)) << key;
}

TEST(JSONReadInPlace, MembersReadInAnyOrderAndAgain) {
    // the reader remembers where it found the last member; any order still finds each one, in
    // small objects (scanned) and in those large enough for a table
    struct Case {
        const char* text;
        const char* last;  // the last key present: "a".."h" run in order, "b" is the nested object
    };
    for (const Case& c : {Case{R"({"a": 1, "b": {"x": [1, 2]}, "c": 3})", "c"},
                          Case{R"({"e": 5, "a": 1, "f": 6, "b": {"x": [1, 2]}, "c": 3, "g": 7, "d": 4, "h": 8})", "h"}}) {
        std::string copy = c.text;
        const std::optional<JSONNode> js = JSONNode::ReadObject(copy, nullptr);
        ASSERT_TRUE(js);
        // The order runs forwards and backwards, repeats "d" at once, and puts absent keys between
        // present ones. A remembered position used without comparing the key would give a wrong
        // value somewhere along it.
        for (const char* key : {"c", "d", "a", "missing", "b", "a", "d", "d", "c", "b", "e", "f", "b", "c", "h"}) {
            SCOPED_TRACE(std::string(c.text) + " " + key);
            const std::string k = key;
            // Works because the present keys are single letters from "a" up to last with no gap:
            // with last "c", "b" is present and "d" is not.
            const bool present = k != "missing" && k <= std::string(c.last);
            // "b" holds the nested object. The other letters hold their place in the alphabet, "a"
            // 1 and "c" 3, and an absent one reads as 0.
            if (k == "b")
                EXPECT_EQ(js->GetObject(k).GetIntArray("x"), (std::vector<int32_t>{1, 2}));
            else
                EXPECT_EQ(js->GetInt(k), present ? k[0] - 'a' + 1 : 0);
            EXPECT_EQ(js->HasKey(k), present);
        }
    }
}

TEST(JSONReadInPlace, ALaterTextInTheSamePlacesFindsItsOwnKeys) {
    // what a text's lookups learnt of an object is kept by place: the next text read into the same
    // document, its objects in the same places with other keys, must not find the first text's
    const auto object = [](const char* prefix) {
        // Builds an inner object with the keys a0 to a7 and a small one with the key a, or the
        // same with b. Both prefixes are one character long, so the two texts are equally long and
        // their objects start at the same offsets.
        std::string text = "{\"inner\": {";
        for (int i = 0; i < 8; ++i)
            text += std::string(i ? ", " : "") + "\"" + prefix + std::to_string(i) + "\": " + std::to_string(i);
        return text + "}, \"small\": {\"" + prefix + "\": 1}}";
    };
    // The nodes of a pass are gone when it ends, which frees their document for the next text.
    // Alternating the prefixes makes each text follow one with other keys, apart from the very
    // first.
    for (int round = 0; round < 4; ++round) {
        for (const char* prefix : {"a", "b"}) {
            std::string text = object(prefix);
            const std::optional<JSONNode> js = JSONNode::ReadObject(text, nullptr);
            ASSERT_TRUE(js);
            const JSONNode inner = js->GetObject("inner");
            const char* other = std::string(prefix) == "a" ? "b" : "a";
            for (int i = 0; i < 8; ++i) {
                EXPECT_EQ(inner.GetInt(prefix + std::to_string(i)), i) << prefix << i;
                // The other prefix gives the keys of the neighbouring text; finding one here would
                // mean that an earlier lookup was still in use.
                EXPECT_FALSE(inner.HasKey(other + std::to_string(i))) << prefix << i;
            }
            EXPECT_EQ(inner.Count(), 8u);
            EXPECT_TRUE(js->GetObject("small").HasKey(prefix));
            EXPECT_FALSE(js->GetObject("small").HasKey(other));
        }
    }
}

struct TextCase {
    const char* text;
    bool isObject;
    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << testsupport::CaseLabel(c.text); }
};

class JSONReadInPlaceTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(JSONReadInPlaceTexts, AnswerAndErrorAsTheTreeReader) {
    std::string text = GetParam().text;
    std::string treeError, viewError;
    const std::optional<JSONNode> tree = JSONNode::TryParseObject(text, &treeError);
    const std::optional<JSONNode> view = JSONNode::ReadObject(text, &viewError);
    // Both readers are held to the table before they are compared, since two that went wrong alike
    // would still agree.
    ASSERT_EQ(tree.has_value(), GetParam().isObject);
    ASSERT_EQ(view.has_value(), GetParam().isObject);
    // Compared on success as well: both strings start out empty and have to stay equal.
    EXPECT_EQ(viewError, treeError);
    if (view) {
        EXPECT_EQ(view->ToString(), tree->ToString());
        for (const std::string& key : tree->Keys()) EXPECT_EQ(Reads(*view, key), Reads(*tree, key)) << key;
    }
}

// The refused texts are of two sorts: broken ones, such as the comma before the closing brace or a
// second object after the first, and valid JSON whose top level is not an object.
INSTANTIATE_TEST_SUITE_P(Texts, JSONReadInPlaceTexts,
                         ::testing::Values(TextCase{"", false}, TextCase{"{", false}, TextCase{"[1, 2]", false},
                                           TextCase{"\"text\"", false}, TextCase{"12", false},
                                           TextCase{"true", false}, TextCase{"null", false},
                                           TextCase{"{\"a\": 1,}", false}, TextCase{"{} {}", false},
                                           TextCase{"{}", true}, TextCase{"  {\"a\": [ ]}  ", true},
                                           // past 64 bits: read by the tree reader, as a double
                                           TextCase{"{\"n\": 123456789012345678901234567890}", true},
                                           TextCase{"{\"n\": [99999999999999999999999]}", true}));

TEST(JSONReadInPlace, AWriteCopiesTheValueOutAndLeavesTheDocument) {
    std::string text = R"({"a": 1, "list": [1, 2], "inner": {"x": 1}})";
    const std::optional<JSONNode> doc = JSONNode::ReadObject(text, nullptr);
    ASSERT_TRUE(doc);
    // Three nodes from one document are written to: the whole, a nested object and a list. A write
    // into shared storage would show in the text of doc or of another node. The "y" set on inner,
    // for one, must not turn up in copy.
    JSONNode copy = *doc;
    copy.Set("a", 5);
    copy.Remove("list");
    JSONNode inner = doc->GetObject("inner");
    inner.Set("y", 2);
    JSONNode list = doc->Get("list");
    list.Add(3);
    EXPECT_EQ(doc->ToString(), R"({"a":1,"list":[1,2],"inner":{"x":1}})");
    EXPECT_EQ(copy.ToString(), R"({"a":5,"inner":{"x":1}})");
    EXPECT_EQ(inner.ToString(), R"({"x":1,"y":2})");
    EXPECT_EQ(list.ToString(), "[1,2,3]");
    EXPECT_TRUE(doc->raw().is_object());  // the tree form, on request
    // Reads have to go on answering after raw() has asked for the tree form.
    EXPECT_EQ(doc->GetInt("a"), 1);
    JSONNode wrong = doc->Get("a");
    EXPECT_THROW(wrong.Set("k", 1), JsonError);  // a number takes no member
}

TEST(JSONReadInPlace, ANodeKeptOutlivesLaterTexts) {
    // documents are reused once their last node is gone; one still held keeps its own
    std::string first = R"({"keep": {"name": "first", "v": [1, 2, 3]}})";
    std::optional<JSONNode> doc = JSONNode::ReadObject(first, nullptr);
    ASSERT_TRUE(doc);
    // After the reset below, this nested node is all that still refers to the first document.
    const JSONNode kept = doc->GetObject("keep");
    doc.reset();
    // The later texts use the same keys in the same places, so if the first document were reused
    // too early, kept would show "other" and a single number.
    for (int i = 0; i < 8; ++i) {
        std::string other = R"({"keep": {"name": "other", "v": [)" + std::to_string(i) + R"(]}, "pad": "xxxxxxxx"})";
        const std::optional<JSONNode> later = JSONNode::ReadObject(other, nullptr);
        ASSERT_TRUE(later);
        // Braces make a list of the one element i; with parentheses, 3 would mean three zeros.
        EXPECT_EQ(later->GetObject("keep").GetIntArray("v"), std::vector<int32_t>{i});
    }
    EXPECT_EQ(kept.GetString("name"), "first");
    EXPECT_EQ(kept.GetIntArray("v"), (std::vector<int32_t>{1, 2, 3}));
}

}  // namespace

TEST(JSONReadInPlace, ElementsWalkedInPlaceAnswerAsTheirList) {
    // the walk moves one node along the elements: each answers as the listed node does, a copy
    // kept stays its own element, and an element turned into a tree (raw) leaves the rest right
    std::string text = R"({"list": [{"id": "a", "v": 1}, 2, {"id": "c", "v": [3]}, [4, 5], null], "one": 7})";
    const std::optional<JSONNode> view = JSONNode::ReadObject(text, nullptr);
    const std::optional<JSONNode> tree = JSONNode::TryParseObject(text);
    ASSERT_TRUE(view && tree);
    for (const JSONNode* doc : {&*view, &*tree}) {
        // "one" is a number and "missing" is absent. For these too, the walk has to visit as many
        // elements as AsArray lists.
        for (const char* key : {"list", "one", "missing"}) {
            const JSONNode value = doc->Get(key);
            const std::vector<JSONNode> listed = value.AsArray();
            std::vector<JSONNode> kept;
            std::vector<std::string> walked;
            value.ForEachElement([&](const JSONNode& e) {
                // The list mixes objects with numbers, arrays and null, so the keyed read is also
                // put to elements that have no members. Text, "id" and count are noted during the
                // walk, because the node moves on afterwards.
                walked.push_back(e.ToString() + " " + e.GetString("id") + " " + std::to_string(e.Count()));
                EXPECT_EQ(e.raw().is_array(), e.IsArray());
                // The copy is taken after raw() and compared only when the walk is over, by which
                // time the walking node has left this element.
                kept.push_back(e);
            });
            // Has to stop the test on a mismatch, because the loop below indexes walked and kept
            // by the size of listed.
            ASSERT_EQ(walked.size(), listed.size()) << key;
            for (size_t i = 0; i < listed.size(); ++i) {
                EXPECT_EQ(walked[i], listed[i].ToString() + " " + listed[i].GetString("id") + " " +
                                         std::to_string(listed[i].Count()))
                    << key << i;
                EXPECT_EQ(kept[i].ToString(), listed[i].ToString()) << key << i;
            }
        }
    }
}

TEST(JSONReadInPlace, EachWalkedElementIsLookedUpAsItself) {
    // the walking node learns each element afresh: a large element, one with a repeated key, a
    // small one, and the elements read in and out of their order
    std::string text = R"({"list": [{"a": 1, "b": 2, "c": 3, "d": 4, "e": 5}, {"a": 1, "b": 2, "a": 3},
        {"b": 2}, {"e": 5, "d": 4, "c": 3, "b": 2, "a": 6, "a": 7}, {"a": 8, "b": 9, "c": 0, "d": 1}]})";
    const std::optional<JSONNode> view = JSONNode::ReadObject(text, nullptr);
    ASSERT_TRUE(view);
    std::vector<std::string> read;
    view->Get("list").ForEachElement([&](const JSONNode& e) {
        std::string r;
        // Each read adds one digit, in the order a, b, missing, e, a, c. Asking for "a" again
        // after "e" tries a lookup that has to go back.
        for (const char* key : {"a", "b", "missing", "e", "a", "c"}) r += std::to_string(e.GetInt(key));
        read.push_back(r);
    });
    // The second element holds "a" as 1 and then 3, and has no "e" or "c", which gives 3, 2, 0, 0,
    // 3, 0. The third holds only "b": a digit other than 0 elsewhere in "020000" would come from
    // the element before it. In the fourth the last "a" counts, so 7 stands in both places.
    EXPECT_EQ(read, (std::vector<std::string>{"120513", "320030", "020000", "720573", "890080"}));
}
