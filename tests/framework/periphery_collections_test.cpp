// Model lists mirrored into their raw records, collections built from JSON arrays, and tuples.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/base_collection.h"
#include "framework/base_list.h"
#include "framework/base_model.h"
#include "framework/tuple.h"
#include "platform/errors.h"
#include "platform/json_dict.h"

namespace zvtest {
namespace {

using Kestrel::Tuple;
using Kestrel::Core::BaseCollection;
using Kestrel::Core::BaseCollectionSorted;
using Kestrel::Core::BaseList;
using Kestrel::Core::BaseModel;
using platform::JsonDict;
using platform::JsonValue;
using ModelPtr = std::shared_ptr<BaseModel>;

// Covers containers built over a shared raw JSON array, and the small tuples. A list or collection
// turns each record into an object through a converter such as MakeModel or MakeCard; the tests
// then change it and compare both sides, the objects and the raw array they came from. BaseList
// writes most changes back to the array, while BaseCollection does so only when a record is added.
// Raw() returns shared ownership, so a test can keep watching the array that the container works
// on.
std::shared_ptr<JsonValue> Raw(const char* json) {
    return std::make_shared<JsonValue>(platform::ParseJson(json));
}

ModelPtr MakeModel(const JsonDict& record) {
    // The model gets its own copy of the record, so changing the model does not reach into the raw
    // array.
    return std::make_shared<BaseModel>(std::make_shared<JsonDict>(record));
}

ModelPtr Model(const char* json) {
    return MakeModel(platform::ParseJson(json));
}

std::vector<std::string> Ids(const BaseList<BaseModel>& list) {
    std::vector<std::string> out;
    // A model without an id shows as "?", so it still takes its place in the list.
    for (const auto& m : list.GetEnumerator()) out.push_back(m->GetString("id").value_or("?"));
    return out;
}

// A list whose models are not mirrored into the raw records.
class UnmirroredList : public BaseList<BaseModel> {
  public:
    using BaseList::BaseList;
    // The base constructor has already built the models by now; clearing the converter only stops
    // later changes from being written back.
    UnmirroredList(RawArray raw) : BaseList(std::move(raw), MakeModel) { _Conveter_ModelToRecord = nullptr; }
};

TEST(FrameworkBaseList, ChangesAreMirroredIntoTheRawRecords) {
    auto raw = Raw(R"([{"id":"a"}, 5, {"id":"b"}])");
    BaseList<BaseModel> list(raw, MakeModel);
    EXPECT_EQ(list.Count(), 2);  // the 5 is no record
    // The list works on the very array it was given, not on a copy, so raw shows every mirrored
    // change below.
    EXPECT_EQ(list.GetRaw(), raw);
    EXPECT_EQ(list.GetRawEnumerator().size(), 2u);

    // From here positions differ between the two sides: the 5 has no model but keeps its place, so
    // model 1 is raw element 2.
    list.Add(Model(R"({"id":"c"})"));
    EXPECT_EQ(*raw, platform::ParseJson(R"([{"id":"a"}, 5, {"id":"b"}, {"id":"c"}])"));
    list.Insert(0, Model(R"({"id":"d"})"));
    EXPECT_EQ(Ids(list), (std::vector<std::string>{"d", "a", "b", "c"}));
    EXPECT_EQ((*raw)[0], platform::ParseJson(R"({"id":"d"})"));
    // Takes "d" out of both sides again, which brings the raw array from five elements back to
    // four.
    list.RemoveAt(0);
    EXPECT_EQ(raw->size(), 4u);

    // Removal goes by the model itself; the right record must leave the raw array although the 5
    // stands among the records.
    const ModelPtr a = list[0];
    EXPECT_TRUE(list.Remove(a));
    EXPECT_EQ(*raw, platform::ParseJson(R"([5, {"id":"b"}, {"id":"c"}])"));
    EXPECT_FALSE(list.Contains(a));
    EXPECT_EQ(list.IndexOf(a), -1);

    list.Set(0, Model(R"({"id":"z"})"));  // the model only
    EXPECT_EQ(Ids(list), (std::vector<std::string>{"z", "c"}));
    EXPECT_EQ(*raw, platform::ParseJson(R"([5, {"id":"b"}, {"id":"c"}])"));
    EXPECT_EQ(list.ConvertAll([](const ModelPtr& m) { return m->GetAsString("id"); }),
              (std::vector<std::string>{"z", "c"}));

    // Empties the whole raw array, including the 5 that never had a model.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(raw->empty());
}

TEST(FrameworkBaseList, WithoutModelToRecordOnlyClearReachesTheRawRecords) {
    auto raw = Raw(R"([{"id":"a"}, {"id":"b"}])");
    UnmirroredList list(raw);
    // The models go from a, b to a, b, c, then d, a, b, c; RemoveAt(1) drops a and Remove drops d,
    // which leaves b, c. The raw array sees none of this.
    list.Add(Model(R"({"id":"c"})"));
    list.Insert(0, Model(R"({"id":"d"})"));
    list.RemoveAt(1);
    EXPECT_TRUE(list.Remove(list[0]));
    EXPECT_EQ(Ids(list), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(*raw, platform::ParseJson(R"([{"id":"a"}, {"id":"b"}])"));
    list.Clear();
    EXPECT_TRUE(raw->empty());
}

TEST(FrameworkBaseList, CopyToBounds) {
    BaseList<BaseModel> list(Raw(R"([{"id":"a"}, {"id":"b"}, {"id":"c"}])"), MakeModel);
    std::vector<ModelPtr> three(3);
    list.CopyTo(&three, 0);
    EXPECT_EQ(three[2], list[2]);

    struct Case {
        size_t length;
        int32_t index;
        std::string message;
    };
    // Copying needs index + count to fit the length: 1 + 3 exceeds 3 and 2 + 3 exceeds 4. A
    // negative index is reported with a different message.
    for (const Case& c : std::vector<Case>{{3, 1, "Index is greater than or equal to array length"},
                                           {4, 2, "Index is greater than or equal to array length"},
                                           {3, -1, "index"}}) {
        std::vector<ModelPtr> out(c.length);
        try {
            list.CopyTo(&out, c.index);
            ADD_FAILURE() << "no error at " << c.index << " of " << c.length;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
    EXPECT_THROW(list.CopyTo(nullptr, 0), std::invalid_argument);
    // 1 + 3 fills the four places exactly, the largest index that still fits.
    std::vector<ModelPtr> four(4);
    EXPECT_NO_THROW(list.CopyTo(&four, 1));
}

TEST(FrameworkBaseList, ConversionNeedsAnArrayAndAConverter) {
    const auto raw = Raw(R"([{"id":"a"}, "x", null, {"id":"b"}])");
    // Elements that are not records, here a text and a null, are skipped without an error.
    EXPECT_EQ(BaseList<BaseModel>::GetListFromArray(raw.get(), MakeModel)->size(), 2u);
    // No array or no converter gives no list at all, which is not the same as an empty one.
    EXPECT_EQ(BaseList<BaseModel>::GetListFromArray(nullptr, MakeModel), std::nullopt);
    EXPECT_EQ(BaseList<BaseModel>::GetListFromArray(raw.get(), nullptr), std::nullopt);
    BaseList<BaseModel> none(nullptr, MakeModel);
    EXPECT_EQ(none.Count(), 0);
    // A null array makes an empty list, but JSON of another shape, here an object, is an error.
    EXPECT_THROW(BaseList<BaseModel>(Raw(R"({"id":"a"})"), MakeModel), platform::JsonCastError);
}

// ---- collections

struct Card {
    std::string id;
    std::string ToString() const { return "Card " + id; }
};
using CardPtr = std::shared_ptr<Card>;

CardPtr MakeCard(const JsonDict* record) {
    // A null record makes a card called "none" and a record without an id makes "?", so the two
    // cases stay apart in the texts below.
    return std::make_shared<Card>(Card{record ? record->value("id", std::string("?")) : std::string("none")});
}

TEST(FrameworkBaseCollection, RecordsGrowBothItemsOnlyTheItems) {
    auto raw = Raw(R"([{"id":"a"}, {"id":"b"}, {"id":"c"}])");
    BaseCollection<CardPtr> cards(raw, MakeCard);
    EXPECT_EQ(cards.Count(), 3);
    // Adding a record extends the raw array and converts the record into a new card, so both sides
    // reach four.
    cards.Add(JsonDict{{"id", "d"}});
    EXPECT_EQ(cards.Count(), 4);
    EXPECT_EQ(raw->size(), 4u);
    EXPECT_EQ(cards[3]->id, "d");
    const CardPtr extra = std::make_shared<Card>(Card{"e"});
    // A ready-made card has no record behind it, so only the items grow and the raw array stays at
    // four.
    cards.Add(extra);
    EXPECT_EQ(cards.Count(), 5);
    EXPECT_EQ(raw->size(), 4u);
    EXPECT_EQ(cards.IndexOf(extra), 4);

    // an enumeration keeps the items it started with
    const auto walked = cards.GetEnumerator();
    cards.Remove(std::make_shared<Card>(Card{"e"}));  // an equal card, not the same one
    EXPECT_EQ(cards.Count(), 5);
    // Items are matched by pointer, so this removes what the equal card above did not. The
    // enumeration taken before still holds five.
    cards.Remove(extra);
    EXPECT_EQ(cards.Count(), 4);
    EXPECT_EQ(walked.size(), 5u);
    EXPECT_EQ(raw->size(), 4u);
}

TEST(FrameworkBaseCollection, TextAndEmptyCollections) {
    BaseCollection<CardPtr> one(Raw(R"([{"id":"a"}])"), MakeCard);
    // Unlike BaseList, a collection passes a null element on to the converter, so it counts as an
    // item.
    BaseCollection<CardPtr> two(Raw(R"([{"id":"a"}, null])"), MakeCard);
    EXPECT_EQ(two.ToString(), "[Collection Count:2\nCard a\n\tCard none]");
    one.Remove(one[0]);
    EXPECT_EQ(one.Count(), 0);
    EXPECT_EQ(one.ToString(), "[Collection Count:0\n<empty>]");

    BaseCollection<CardPtr> absent(nullptr, MakeCard);
    EXPECT_EQ(absent.Count(), 0);
    EXPECT_EQ(absent.IndexOf(std::make_shared<Card>()), -1);
    absent.UpdateRaw(nullptr);  // keeps the items as they are
    EXPECT_EQ(absent.Count(), 0);

    // A number is neither a record nor null, and here it is refused instead of skipped.
    EXPECT_THROW(BaseCollection<CardPtr>(Raw(R"([{"id":"a"}, 3])"), MakeCard), platform::JsonCastError);
}

TEST(FrameworkBaseCollection, SortedCollectionSortsByTheComparison) {
    // The comparison is positive when b's id is the greater one, which places a after b and gives
    // descending order.
    const auto byIdDescending = [](const CardPtr& a, const CardPtr& b) { return b->id.compare(a->id); };
    BaseCollectionSorted<CardPtr> cards(Raw(R"([{"id":"b"}, {"id":"c"}, {"id":"a"}])"), MakeCard,
                                        byIdDescending);
    EXPECT_EQ(cards.ToString(), "[Collection Count:3\nCard c\n\tCard b\n\tCard a]");
    // Without a comparison the items keep the order of the raw array.
    BaseCollectionSorted<CardPtr> unsorted(Raw(R"([{"id":"b"}, {"id":"a"}])"), MakeCard, nullptr);
    EXPECT_EQ(unsorted[0]->id, "b");
}

// ---- tuples

TEST(FrameworkTuple, TextsAndHashes) {
    const Tuple<int, std::string, double> triple(1, "a", 2.5);
    EXPECT_EQ(triple.ToString(), "1|a|2.5");
    EXPECT_EQ((Tuple<int, std::string>::Create(1, "a").ToString()), "1|a");
    auto quad = Tuple<int, std::string, float, bool>::Creat(1, "a", 2.5f, true);
    EXPECT_EQ(quad.ToString(), "1|a|2.5|True");
    quad.SetFourth(false);
    EXPECT_EQ(quad.Fourth(), false);
    EXPECT_EQ((Tuple<CardPtr, std::string>(nullptr, "x").ToString()), "|x");  // an absent element is ""

    const Tuple<int, int> pair(6, 3);
    // The hashes of the elements are combined by XOR, so an absent element counting 0 leaves the
    // other's hash unchanged.
    EXPECT_EQ(pair.GetHashCode(), Kestrel::HashOf(6) ^ Kestrel::HashOf(3));
    EXPECT_EQ((Tuple<CardPtr, int>(nullptr, 5).GetHashCode()), Kestrel::HashOf(5));  // absent counts 0
    const Tuple<int, int, int>& asTriple = Tuple<int, int, int>::Creat(1, 2, 4);
    // Only a reference is taken, so the object is still the larger tuple and the virtual ToString
    // prints all three elements.
    const Tuple<int, int>& base = asTriple;
    EXPECT_EQ(base.ToString(), "1|2|4");  // the larger tuple's text through the smaller one
}

}  // namespace
}  // namespace zvtest
