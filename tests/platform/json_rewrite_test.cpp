// Trees written again in place (JSONNode::Rewrite), copies into a kept value (CopyInto) and the
// kept text buffer (JsonTextBuffer): each gives what a new tree, a plain copy and SerializeJSON
// give, and the second time of the same shape allocates nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/json_dict.h"
#include "platform/json_node.h"
#include "support/counting_new_count.h"  // services_analytics_test.cpp counts

namespace zvtest {
namespace {

using platform::JSONNode;
using platform::JsonValue;

// One pass of writes, as a save makes them, into a node that may be a rewriting one.
using Pass = std::function<void(JSONNode&)>;

// Runs the pass on a node that starts empty, so its text is the reference the rewritten trees are
// compared with.
std::string Fresh(const Pass& pass) {
    JSONNode fresh;
    pass(fresh);
    return fresh.ToString();
}

// EndWrite has to come before kept is read: members the pass did not write stay in the tree until
// then and are dropped by it.
void Rewrite(JsonValue& kept, const Pass& pass) {
    JSONNode node = JSONNode::Rewrite(kept);
    pass(node);
    node.EndWrite();
}

// Captures its arguments by value, so the returned pass can be kept and run after the call, as the
// table of passes does. The optional members extraKey and g sit between d and z, so switching them
// on or off changes the places of the members that follow, not just the end of the object.
Pass Profile(int64_t score, std::string name, int drones, bool grant, std::string extraKey = "") {
    return [=](JSONNode& js) {
        js.Set("n", name);
        js.Set("s", score);
        js.Set("f", 0.25f);
        JSONNode list = js.WriteArray("d");
        for (int i = 0; i < drones; ++i) {
            // Each element, and after the loop the list, is ended before its parent takes the next
            // write, so only the innermost open node is being written.
            JSONNode d = list.AddObject();
            d.Set("i", "D" + std::to_string(i));
            d.Set("q", i);
            d.EndWrite();
        }
        list.EndWrite();
        if (!extraKey.empty()) js.Set(extraKey, true);
        if (grant) {
            JSONNode g = js.WriteObject("g");
            g.Set("a", 5);
            g.EndWrite();
        }
        JSONNode z = js.WriteObject("z");
        z.Set("t", "text");
        z.Set("t", "written twice");  // the first place stays, as in a new node
        z.EndWrite();
        js.Set("e", -1);
    };
}

TEST(JsonRewrite, EveryPassWritesWhatANewTreeWrites) {
    // The order of the rows matters, because each pass starts from the tree the row before it
    // left. "elements fewer", for instance, goes from three elements in d to one, and "both go"
    // drops x and g together.
    const struct {
        const char* what;
        Pass pass;
    } passes[] = {
        {"first", Profile(1, "ana", 2, false)},
        {"same shape", Profile(2, "bob", 2, false)},
        {"a longer text", Profile(3, "a much longer name than before", 2, false)},
        {"an element more", Profile(4, "bob", 3, false)},
        {"elements fewer", Profile(5, "bob", 1, false)},
        {"a key in the middle", Profile(6, "bob", 1, false, "x")},
        {"an object appears", Profile(7, "bob", 1, true, "x")},
        {"both go", Profile(8, "bob", 1, false)},
        {"no elements", Profile(9, "", 0, false)},
        {"a member of another kind",
         [](JSONNode& js) {
             // d turns from an array into a number and z from an object into an array. s turns
             // from a number written second into an object written last, so a place left from the
             // last pass can fit neither by kind nor by order.
             js.Set("d", 3);
             js.WriteArray("z").EndWrite();
             JSONNode s = js.WriteObject("s");
             s.Set("k", "v");
             s.EndWrite();
         }},
        {"back", Profile(10, "ana", 2, true)},
    };
    // Declared outside the loop so that one tree lives through all the passes; a new one for each
    // row would leave nothing to rewrite.
    JsonValue kept;
    for (const auto& p : passes) {
        Rewrite(kept, p.pass);
        EXPECT_EQ(platform::SerializeJSON(kept), Fresh(p.pass)) << p.what;
    }
}

TEST(JsonRewrite, APassOfTheLastShapeAllocatesNothing) {
    JsonValue kept;
    // Makes the members, elements and texts that the counted pass finds in place. "ana" and "bob"
    // have the same length, so the name needs no more room the second time.
    Rewrite(kept, Profile(1, "ana", 3, true, "x"));
    // Built before the count is read, since making a std::function and copying the captured
    // strings may allocate.
    const Pass again = Profile(2, "bob", 3, true, "x");
    const uint64_t before = counting_new::Count();
    Rewrite(kept, again);
    // Checked before the text comparison, because Fresh builds a whole new tree and would add to
    // the count.
    EXPECT_EQ(counting_new::Count() - before, 0u);
    EXPECT_EQ(platform::SerializeJSON(kept), Fresh(again));
}

TEST(JsonRewrite, WrittenSeesThisPassOnly) {
    JsonValue kept;
    Rewrite(kept, [](JSONNode& js) { js.Set("a", 1).Set("b", 2); });
    // Opened here without the helper, so the node can be asked about its members before EndWrite
    // removes the stale ones.
    JSONNode node = JSONNode::Rewrite(kept);
    node.Set("a", 3);
    EXPECT_TRUE(node.Written("a"));
    EXPECT_FALSE(node.Written("b")) << "left from the last pass";
    EXPECT_TRUE(node.HasKey("b"));
    node.EndWrite();
    EXPECT_EQ(platform::SerializeJSON(kept), R"({"a":3})");
}

TEST(JsonRewrite, SetOfASharedNodeCopiesItsValueOnly) {
    JSONNode values;
    // k holds a number first, so the later Set has to replace a value of another kind under an
    // existing key.
    values.Set("k", 1);
    const JSONNode kept = JSONNode::Parse(R"({"x":[1,2]})");
    JSONNode held = kept;  // shares the document
    values.Set("k", held);
    // Here the node stands for a part of the shared document, and only that part, [1,2], is
    // copied.
    values.Set("k2", held.Get("x"));
    held.Set("y", 2);  // a copy never sees later changes
    EXPECT_EQ(values.ToString(), R"({"k":{"x":[1,2]},"k2":[1,2]})");
    EXPECT_EQ(kept.ToString(), R"({"x":[1,2]})");

    const JSONNode number(JsonValue(5));
    const JSONNode copy = number;
    // Puts the key in place first, so the counted Set only has to replace one number by another.
    values.Set("n", 1);
    const uint64_t before = counting_new::Count();
    values.Set("n", copy);  // a number over a key already there
    EXPECT_EQ(counting_new::Count() - before, 0u);
    EXPECT_EQ(values.GetInt("n"), 5);
}

// Runs each of the eight texts over each of the eight, itself included, which makes 64 pairs. They
// mix objects, arrays, a string and a number, and the third has a and b written in the other
// order.
TEST(CopyInto, GivesTheSourceWhateverTheTargetHeld) {
    const char* texts[] = {
        R"({"a":1,"b":"x","c":[1,2,{"d":true}]})", R"({"a":2,"b":"a longer text","c":[1]})",
        R"({"b":"x","a":1})",                      R"([1,"two",null,3.5])",
        R"("text")",                               R"(7)",
        R"({})",                                   R"({"a":{"b":{"c":[[]]}}})",
    };
    for (const char* target : texts)
        for (const char* source : texts) {
            // The target is parsed again for every pair, so no result depends on the pairs before
            // it.
            JsonValue t = platform::ParseJson(target);
            const JsonValue s = platform::ParseJson(source);
            platform::CopyInto(t, s);
            EXPECT_EQ(platform::SerializeJSON(t), platform::SerializeJSON(s)) << target << " <- " << source;
        }
    JsonValue t = platform::ParseJson(texts[1]);
    const JsonValue s = platform::ParseJson(texts[1]);
    const uint64_t before = counting_new::Count();
    platform::CopyInto(t, s);
    EXPECT_EQ(counting_new::Count() - before, 0u) << "the same shape";
}

// A short stored text that grows a little at a time (the logged steps' list) gets room once: the
// growths after its first one make nothing, however short it started.
TEST(CopyInto, AGrowingTextIsGivenRoomOnceForTheGrowthsAfterIt) {
    // The text starts with 33 characters and gains 10 in each of the 12 steps, ending at 153. The
    // first assignment must therefore leave room for at least that much, or one of the later steps
    // would allocate.
    std::string kept, text = "e,text_welcome,play_button_tapped";
    platform::AssignKeepingRoom(kept, text);  // the first growth
    for (int i = 0; i < 12; ++i) {
        text += ",text_step";
        // Read after text has grown, so that an allocation made by the test's own string is not
        // counted against AssignKeepingRoom.
        const uint64_t before = counting_new::Count();
        platform::AssignKeepingRoom(kept, text);
        EXPECT_EQ(counting_new::Count() - before, 0u) << "growth " << i;
        EXPECT_EQ(kept, text);
    }
}

TEST(JsonTextBuffer, WritesSerializeJsonsBytesIntoItsKeptBuffer) {
    const char* texts[] = {
        R"({"a":1,"b":-2,"c":0.1,"d":1e300,"e":"\"quoted\" \\ \n tab\t","f":[true,false,null]})",
        R"({"ü":"ünïcödé","emoji":"😀","ctl":"\u0001"})",
        R"([])",
        R"({"nested":{"a":[{"b":[1,2,3]}]}})",
    };
    // One buffer serves all the texts. The [] comes after longer ones, so bytes left from an
    // earlier write would show in its result.
    platform::JsonTextBuffer buffer;
    for (const char* text : texts) {
        const JsonValue v = platform::ParseJson(text);
        EXPECT_EQ(buffer.Write(v), platform::SerializeJSON(v)) << text;
    }
    JsonValue bad = JsonValue::object();
    // Put in directly rather than parsed. The comparison asks only that the buffer treats the
    // invalid bytes just as SerializeJSON does.
    bad["k"] = std::string("\xff\xfe bytes that are no UTF-8");
    EXPECT_EQ(buffer.Write(bad), platform::SerializeJSON(bad));
    buffer.Write(bad);
    const uint64_t before = counting_new::Count();
    buffer.Write(bad);
    EXPECT_EQ(counting_new::Count() - before, 0u);
}

}  // namespace
}  // namespace zvtest
