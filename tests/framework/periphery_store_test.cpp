// The framework's own key-value stores: file formats, conversions, the shared dictionary, the
// scrambled JSON file and the XML file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/text.h"
#include "framework/local_store.h"
#include "framework/secured_json_local_store.h"
#include "framework/xml_local_store.h"
#include "platform/files.h"
#include "support/platform_fixture.h"
#include "zv_settings.h"

namespace zvtest {
namespace {

using Kestrel::ILocalStore;
using Kestrel::InvalidCastError;
using Kestrel::StoreDictionary;
using Kestrel::LocalStorage::Providers::JSONLocalStore;
using Kestrel::LocalStorage::Providers::SecuredJSONLocalStore;
using Kestrel::LocalStorage::Providers::XmlItem;
using Kestrel::LocalStorage::Providers::XMLLocalStore;
using Kestrel::LocalStorage::Providers::XmlStore;
using platform::Files;

// Fixture for the store tests. The stores keep their data in static state and files in the cache
// directory, so the state is reset before and after each test.
class FrameworkStores : public PlatformFixture {
  protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        Reset();
    }
    void TearDown() override {
        Reset();
        PlatformFixture::TearDown();
    }
    static void Reset() {
        Kestrel::LocalStore::ResetForTests();
        XMLLocalStore::ResetForTests();
    }
    static std::string FileText(const std::string& path) {
        // A missing file reads as a marker text, so a comparison fails with a readable message.
        return Files::ReadAllText(path).value_or("<missing>");
    }
    static void WriteFile(const std::string& path, const std::string& text) {
        // A fatal assertion leaves only this helper, not the calling test, which goes on after
        // reporting the failure.
        ASSERT_TRUE(Files::WriteAllTextAtomic(path, text));
    }
};

// A JSON store that counts its file writes.
class CountingStore : public JSONLocalStore {
  public:
    int writes = 0;
    // Counts the save and then passes it on, so the file is still written and the store behaves as
    // usual.
    void WriteDataToFile() override {
        ++writes;
        JSONLocalStore::WriteDataToFile();
    }
};

TEST(FrameworkStoreText, SerializedDataJsonQuotesAllButIntAndFloat) {
    StoreDictionary d;
    // The exact type matters: the dictionary remembers the kind of each value, and the text form
    // is chosen by it. An int32_t 5 is written bare, while an int64_t 7 becomes "7" in quotes.
    d["a"] = int32_t{5};
    d["b"] = std::string("x");
    d["c"] = int64_t{7};
    d["f"] = 2.5f;
    d["t"] = true;
    EXPECT_EQ(ILocalStore::GetSerializedDataJSON(d), R"({ "a":5, "b":"x", "c":"7", "f":2.5, "t":"True" })");
    // The blanks after the opening and before the closing brace remain when there are no entries,
    // hence two in a row.
    EXPECT_EQ(ILocalStore::GetSerializedDataJSON(StoreDictionary{}), "{  }");
}

TEST_F(FrameworkStores, JsonFileHoldsTheDictionaryAndIsReadBackAsJsonKinds) {
    JSONLocalStore store;
    store.SetInt("a", 5);
    store.SetString("b", "x");
    store.SetFloat("f", 2.5f);
    store.SetLong("l", 7);
    EXPECT_EQ(JSONLocalStore::FILE_PATH(), cacheDir() + "/AdsProvider.json");
    // The file is plain JSON with the long as a bare number, while the serialized text on the next
    // line puts the same 7 in quotes.
    EXPECT_EQ(FileText(JSONLocalStore::FILE_PATH()), R"({"a":5,"b":"x","f":2.5,"l":7})");
    EXPECT_EQ(store.GetSerializedDataJSON(), R"({ "a":5, "b":"x", "f":2.5, "l":"7" })");

    // A new store re-reads the file into the shared dictionary: whole numbers come back 64-bit.
    JSONLocalStore::ResetForTests();
    JSONLocalStore again;
    EXPECT_EQ(again.GetInt("a"), 5);
    // Only int32 and float go unquoted, and neither kind survives the file: 5 and 2.5 come back as
    // wider kinds and are now both quoted, though GetInt still converts.
    EXPECT_EQ(again.GetSerializedDataJSON(), R"({ "a":"5", "b":"x", "f":"2.5", "l":"7" })");
    again.DeleteKey("b");
    // Deleting a key that is not there does no harm; the file afterwards lacks only "b".
    again.DeleteKey("missing");
    EXPECT_EQ(FileText(JSONLocalStore::FILE_PATH()), R"({"a":5,"f":2.5,"l":7})");
    again.DeleteAll();
    EXPECT_EQ(FileText(JSONLocalStore::FILE_PATH()), "{}");
}

TEST_F(FrameworkStores, JsonStoresShareOneDictionary) {
    JSONLocalStore one;
    // Both stores exist before the write, so the second can only see the value through the shared
    // dictionary and not by reading the file when it was made.
    JSONLocalStore two;
    one.SetInt("n", 3);
    EXPECT_EQ(two.GetInt("n"), 3);
    EXPECT_TRUE(two.HasKey("n"));
}

TEST_F(FrameworkStores, JsonValuesConvertToTheKindAsked) {
    // The file has to be in place before the store is made, since its values are what the store
    // starts with.
    WriteFile(JSONLocalStore::FILE_PATH(),
              R"({"h":2.5,"t":3.5,"s":"12","x":"x","l":[1],"n":null,"big":5000000000,"b":true})");
    JSONLocalStore store;
    EXPECT_EQ(store.GetInt("h"), 2);  // halves to even
    // 2.5 and 3.5 are both halves: to the even neighbour they give 2 and 4, where rounding up
    // would give 3 and 4.
    EXPECT_EQ(store.GetInt("t"), 4);
    EXPECT_EQ(store.GetInt("s"), 12);
    EXPECT_EQ(store.GetInt("b"), 1);
    // 5000000000 is above the 32-bit limit of 2147483647, so it reads as a long and overflows as
    // an int.
    EXPECT_EQ(store.GetLong("big"), 5000000000);
    EXPECT_FLOAT_EQ(store.GetFloat("s"), 12.0f);
    EXPECT_EQ(store.GetString("h"), "2.5");
    EXPECT_EQ(store.GetString("b"), "True");
    EXPECT_THROW(store.GetInt("big"), platform::OverflowError);
    // The error tells the cause: text that is no number is a format error, while a list has no
    // conversion at all and is a cast error.
    EXPECT_THROW(store.GetInt("x"), platform::FormatError);
    EXPECT_THROW(store.GetInt("l"), InvalidCastError);
    // missing and null read alike, but a null key exists
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.GetString("n"), std::nullopt);
    EXPECT_TRUE(store.HasKey("n"));
}

TEST_F(FrameworkStores, SharedOperationsOnTheAbstractStore) {
    JSONLocalStore store;
    store.SetStringArray("list", {"a", "", "b"});
    // The array is stored as one string joined by commas, and the empty middle element survives as
    // the gap between two of them.
    EXPECT_EQ(store.GetString("list"), "a,,b");
    EXPECT_EQ(store.GetStringArray("list"), (std::vector<std::string>{"a", "", "b"}));
    store.SetString("empty", "");
    // An empty string reads as no array, not as an array with one empty element.
    EXPECT_EQ(store.GetStringArray("empty"), std::nullopt);
    store.SetBool("flag", true);
    EXPECT_TRUE(store.GetBool("flag"));
    store.SetInt("two", 2);
    EXPECT_FALSE(store.GetBool("two"));  // only 1 is true
    // A missing counter starts from 0, so two increments give 2 and one decrement gives -1.
    store.Increment("count");
    store.Increment("count");
    store.Decrement("down");
    EXPECT_EQ(store.GetInt("count"), 2);
    EXPECT_EQ(store.GetInt("down"), -1);
    EXPECT_EQ(store.GetStringOrDefault("missing"), "");
    EXPECT_FLOAT_EQ(store.GetFloatOrDefault("missing"), 0.0f);
}

TEST_F(FrameworkStores, DeserializeDataStoresByTextFormAndSavesEachEntry) {
    // Each entry comes in as a string and is stored by what its text looks like: "2.5" as a float,
    // "12" as an int, "abc" as a string. Four entries cause four saves, not one at the end.
    CountingStore store;
    StoreDictionary in;
    in["f"] = std::string("2.5");
    in["i"] = std::string("12");
    in["s"] = std::string("abc");
    in["w"] = std::string("1e300");  // beyond a float: the double, as a float
    EXPECT_TRUE(store.DeserializeData(in));
    EXPECT_EQ(store.writes, 4);
    // 1e300 does not fit a float and turns into infinity, which is written as the bare word
    // Infinity.
    EXPECT_EQ(store.GetSerializedDataJSON(), R"({ "f":2.5, "i":12, "s":"abc", "w":Infinity })");
}

TEST_F(FrameworkStores, AJsonFileThatIsNoObjectGivesAnEmptyStoreAndIsKeptAside) {
    // The first text is valid JSON but not an object, the second is not JSON; both must end the
    // same way.
    for (const std::string text : {"[1,2]", "not json"}) {
        SCOPED_TRACE(text);
        Reset();
        // The cache directory is emptied each round, or the file kept aside by the first text
        // would be counted again in the second.
        for (const auto& name : Files::List(cacheDir())) Files::Delete(Files::Join(cacheDir(), name));
        WriteFile(JSONLocalStore::FILE_PATH(), text);
        JSONLocalStore store;
        EXPECT_TRUE(store.GetSerializedData().empty());
        store.SetInt("a", 1);
        // The first save replaces the unreadable file with the new dictionary, which is why the
        // old text has to be kept under another name.
        EXPECT_EQ(FileText(JSONLocalStore::FILE_PATH()), R"({"a":1})");
        // the old text is not lost
        std::vector<std::string> kept;
        for (const auto& name : Files::List(cacheDir()))
            if (name.starts_with("AdsProvider.json.unreadable-")) kept.push_back(name);
        // Exactly one copy is expected, and this also guards the kept[0] below.
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(FileText(Files::Join(cacheDir(), kept[0])), text);
    }
}

TEST_F(FrameworkStores, SecuredFileIsTheJsonTextXoredWithTheKeyWrappingAtUnit16) {
    SecuredJSONLocalStore store;
    ASSERT_EQ(store.ENCRYPTION_KEY, zv::settings::kFrameworkStoreKey);
    ASSERT_EQ(store.ENCRYPTION_KEY.size(), 15u);
    store.SetString("name", "Zoë and friends");
    // The comparison is made in UTF-16 units, as the key advances by unit. The "ë" is one unit but
    // two UTF-8 bytes, so counting bytes would shift the key after it.
    const std::u16string json = engine::Utf8ToUtf16(R"({"name":"Zoë and friends"})");
    const std::u16string file = engine::Utf8ToUtf16(FileText(JSONLocalStore::FILE_PATH()));
    const std::u16string key = engine::Utf8ToUtf16(store.ENCRYPTION_KEY);
    ASSERT_EQ(file.size(), json.size());
    // Makes sure that there is a 16th unit, so the wrap of the key is really exercised.
    ASSERT_GT(json.size(), 16u);
    // The key index is i % 15: unit 14 uses the last key unit and unit 15 starts over at 0.
    for (size_t i = 0; i < json.size(); ++i) EXPECT_EQ(file[i], json[i] ^ key[i % 15]) << i;
    EXPECT_EQ(file[15], json[15] ^ key[0]);  // the 16th unit uses the key's first unit again

    // reading undoes it
    JSONLocalStore::ResetForTests();
    // XOR with the same key twice gives the original text, so a new store reads the name back from
    // the scrambled file.
    SecuredJSONLocalStore again;
    EXPECT_EQ(again.GetString("name"), "Zoë and friends");
}

TEST_F(FrameworkStores, LocalStoreMakesOneSecuredProvider) {
    ILocalStore& store = Kestrel::LocalStore::Instance();
    EXPECT_EQ(&store, &Kestrel::LocalStore::Instance());
    // The interface hides the provider's type, so the cast is what shows that the shared store is
    // the secured one.
    EXPECT_NE(dynamic_cast<SecuredJSONLocalStore*>(&store), nullptr);
}

TEST_F(FrameworkStores, XmlFileListsTheItemsAsAttributes) {
    XMLLocalStore store;
    store.SetLong("l", 5000000000);
    store.SetInt("i", 7);
    store.SetFloat("f", 0.1f);
    // Quotes, angle brackets and ampersands need escaping in an attribute. The line feed and tab
    // are written as character references, because an XML reader turns raw ones in an attribute
    // into spaces.
    store.SetString("s", "a\"<&>\n\tb");
    // The item is changed in place, so "i" stays second in the file and no second item appears.
    store.SetInt("i", 8);  // the first item with the key is updated
    EXPECT_EQ(FileText(XMLLocalStore::FILE_PATH()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<XmlStore>\n"
              "    <items>\n"
              "        <XmlItem key=\"l\" value=\"5000000000\" type=\"long\"/>\n"
              "        <XmlItem key=\"i\" value=\"8\" type=\"int\"/>\n"
              "        <XmlItem key=\"f\" value=\"0.1\" type=\"float\"/>\n"
              "        <XmlItem key=\"s\" value=\"a&quot;&lt;&amp;&gt;&#xA;&#x9;b\" type=\"string\"/>\n"
              "    </items>\n"
              "</XmlStore>\n");

    XMLLocalStore::ResetForTests();
    XMLLocalStore again;
    EXPECT_EQ(again.GetLong("l"), 5000000000);
    EXPECT_EQ(again.GetInt("i"), 8);
    EXPECT_FLOAT_EQ(again.GetFloat("f"), 0.1f);
    EXPECT_EQ(again.GetString("s"), "a\"<&>\n\tb");
    // Typed reads are strict here: a number stored as another type throws instead of being
    // converted as in the JSON store. Asking for a string gives an empty optional instead.
    EXPECT_THROW(again.GetInt("f"), InvalidCastError);
    EXPECT_THROW(again.GetLong("i"), InvalidCastError);
    EXPECT_EQ(again.GetString("i"), std::nullopt);
    // The items come in file order, not sorted, and the string goes in without escaping, so its
    // inner quote appears as it is.
    EXPECT_EQ(again.GetSerializedDataJSON(), R"({ "l":"5000000000", "i":8, "f":0.1, "s":"a"<&>)"
                                             "\n\t"
                                             R"(b" })");
}

TEST_F(FrameworkStores, XmlItemValuesByType) {
    struct Case {
        XmlItem item;
        bool hasValue;
    };
    // Each item is key, value and type. A value must parse as its type: "1.5" is no int but is a
    // float, and 99999999999 is beyond 32 bits. An empty value counts as none, even for a string.
    for (const Case& c : std::vector<Case>{{{"k", "12", "int"}, true},
                                           {{"k", "12", "double"}, false},  // not a stored type
                                           {{"k", "", "int"}, false},
                                           {{"k", "", "string"}, false},
                                           {{"k", "1.5", "int"}, false},
                                           {{"k", "99999999999", "int"}, false},
                                           {{"k", "1.5", "float"}, true}}) {
        EXPECT_EQ(XMLLocalStore::ValueOf(c.item).has_value(), c.hasValue)
            << c.item.ValueStr << " " << c.item.Type;
    }
}

TEST_F(FrameworkStores, XmlDeletesSaveAndABrokenFileIsAnError) {
    {
        XMLLocalStore store;
        store.DeleteKey("nothing");  // saves even so
        // Parsing the file at all shows that the delete wrote one, with no items in it.
        EXPECT_EQ(XmlStore::FromXml(FileText(XMLLocalStore::FILE_PATH())).Items.size(), 0u);
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.DeleteKey("a");
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_TRUE(store.HasKey("b"));
        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("b"));
    }
    XMLLocalStore::ResetForTests();
    // Both elements are left open. The XML store throws while being made, where the JSON store
    // starts empty and puts the file aside.
    WriteFile(XMLLocalStore::FILE_PATH(), "<XmlStore><items>");
    EXPECT_THROW(XMLLocalStore{}, platform::FormatError);
}

// A file written by the store before it wrote through tinyxml2 (its own writer, two-blank indents).
std::string FileWrittenBefore() {
    // A missing data file gives an empty string, which the first assertion of the test below then
    // catches.
    return Files::ReadAllText(std::string(ZV_FRAMEWORK_TEST_DATA) + "/xml_store_before_tinyxml2.xml").value_or("");
}

TEST_F(FrameworkStores, AnXmlFileWrittenBeforeStillReadsAndKeepsItsValuesThroughTheNewWriter) {
    const std::string before = FileWrittenBefore();
    // Makes sure that the sample really is in the earlier form, with a blank before the closing
    // slash; the present writer leaves none.
    ASSERT_NE(before.find("<XmlItem key=\"best\" value=\"12\" type=\"int\" />"), std::string::npos);
    WriteFile(XMLLocalStore::FILE_PATH(), before);
    // Run once on the earlier file and once on the rewritten one, so both must give the same
    // values.
    const auto check = [](XMLLocalStore& store) {
        EXPECT_EQ(store.GetInt("best"), 12) << "the first item of a key wins";
        EXPECT_EQ(store.GetLong("cash"), 5000000000);
        EXPECT_FLOAT_EQ(store.GetFloat("volume"), 0.75f);
        EXPECT_EQ(store.GetString("name"), "Zo\xC3\xAB & \"friends\" <3>");
        // The carriage return, line feed, tab and control character must all survive the rewrite,
        // though raw ones would be altered or refused by a strict XML reader.
        EXPECT_EQ(store.GetString("note"), "line one\r\nline two\ttabbed\x01");
        EXPECT_TRUE(store.HasKey("empty"));
        EXPECT_EQ(store.GetString("empty"), std::nullopt);
        // An item whose type is not known still counts as a key, so it must not be dropped on
        // reading.
        EXPECT_TRUE(store.HasKey("odd type"));
    };
    {
        XMLLocalStore store;
        check(store);
        // Seven distinct keys are counted here, as a repeated key gives one entry.
        EXPECT_EQ(store.GetSerializedData().size(), 7u);
        store.SetInt("added", 1);  // rewritten by the new writer
    }
    const std::string after = FileText(XMLLocalStore::FILE_PATH());
    EXPECT_NE(after, before);
    XMLLocalStore::ResetForTests();
    XMLLocalStore again;
    check(again);
    EXPECT_EQ(again.GetInt("added"), 1);
    // The list of items keeps more than the dictionary does: seven distinct keys, the repeated one
    // and "added" make 9.
    EXPECT_EQ(XmlStore::FromXml(after).Items.size(), 9u) << "every item kept, the repeated key too";
}

TEST_F(FrameworkStores, XmlTextsInOtherEncodingsAndMalformedTextsAreToldApart) {
    // The same letter is given once as a hexadecimal and once as a decimal reference, E9 being
    // 233, so both must decode to the same two UTF-8 bytes.
    const std::string body = R"(<XmlStore><items><XmlItem key="k" value="caf&#xE9; &apos;x&apos; &#233;" type="string"/></items></XmlStore>)";
    std::u16string units = engine::Utf8ToUtf16(R"(<?xml version="1.0" encoding="utf-16"?>)" + body);
    // Each text starts with its byte order mark. The loop then splits every unit into two bytes:
    // "<" is 003C, so it goes out as 3C 00 in little-endian order and as 00 3C in big-endian.
    std::string utf16le = "\xFF\xFE", utf16be = "\xFE\xFF";
    for (const char16_t u : units) {
        utf16le += static_cast<char>(u & 0xFF);
        utf16le += static_cast<char>(u >> 8);
        utf16be += static_cast<char>(u >> 8);
        utf16be += static_cast<char>(u & 0xFF);
    }
    // The NUL case passes its length of 10 + 1 + 11 = 22, because a string made from the bare
    // literal would end at the NUL. The cut case drops one byte, leaving half a unit.
    const struct {
        const char* what;
        std::string text;
        bool reads;
    } cases[] = {
        {"utf-8", body, true},
        {"utf-8 with a byte order mark", "\xEF\xBB\xBF" + body, true},
        {"utf-16 little-endian", utf16le, true},
        {"utf-16 big-endian", utf16be, true},
        {"utf-16 cut in a unit", utf16le.substr(0, utf16le.size() - 1), false},
        {"latin-1 bytes", R"(<XmlStore><items><XmlItem key="k" value="caf)" "\xE9" R"(" type="string"/></items></XmlStore>)", false},
        {"a NUL byte", std::string("<XmlStore>\0</XmlStore>", 22), false},
        {"a repeated attribute", R"(<XmlStore><items><XmlItem key="k" key="j"/></items></XmlStore>)", false},
        {"mismatched tags", "<XmlStore><items></XmlStore></items>", false},
        {"no element", "<?xml version=\"1.0\"?>", false},
        {"another root", "<Store/>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.reads) {
            // Broken encoding, broken markup and a wrong root element all surface as the same
            // error type, so a caller has one thing to catch.
            EXPECT_THROW(XmlStore::FromXml(c.text), platform::FormatError);
            continue;
        }
        const XmlStore store = XmlStore::FromXml(c.text);
        ASSERT_EQ(store.Items.size(), 1u);
        EXPECT_EQ(store.Items[0].ValueStr, "caf\xC3\xA9 'x' \xC3\xA9");
    }
}

}  // namespace
}  // namespace zvtest
