// Framework utility library: time conversion, documents from a cached file or a built-in text,
// digests, text, number and collection helpers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/resources.h"
#include "framework/util.h"
#include "platform/errors.h"
#include "support/platform_fixture.h"

namespace zvtest {
namespace {

using Kestrel::Util;
namespace fs = std::filesystem;

// Checks the static helpers of Kestrel::Util by calling them with fixed inputs and comparing
// return values, output arguments and exceptions. Helpers that need no files are tested without a
// fixture. Documents and XML go through FrameworkDocuments, which points the resource root into
// the test's cache directory, so a test can write the cached and the built-in copy of a document
// separately. Failure is reported in several ways, as an empty optional, false, a default value or
// an exception, and the tests fix which one applies to which input.
TEST(FrameworkUtil, UnixTimeTruncatesTowardZero) {
    EXPECT_EQ(Util::ToUnixTimestamp(platform::DateTime{9'000'000}), 0);    // 00:00:00.9
    EXPECT_EQ(Util::ToUnixTimestamp(platform::DateTime{-5'000'000}), 0);   // 23:59:59.5 the day before
    // At 10,000,000 ticks a second this is -1.5 seconds; rounding down would give -2 instead of
    // -1.
    EXPECT_EQ(Util::ToUnixTimestamp(platform::DateTime{-15'000'000}), -1);
    const platform::DateTime day = Util::FromUnixTimestamp(86400);
    EXPECT_EQ(day.Year(), 1970);
    EXPECT_EQ(day.Month(), 1);
    EXPECT_EQ(day.Day(), 2);
    EXPECT_EQ(day.Hour(), 0);
}

TEST(FrameworkUtil, TimeComponents) {
    struct Case {
        int32_t time, days, hours, minutes, seconds;
    };
    // 90061 is 86400 + 3600 + 60 + 1, one of each unit; 3725 is 3600 + 2 * 60 + 5.
    for (const Case& c : std::vector<Case>{{45, 0, 0, 0, 45}, {3725, 0, 1, 2, 5}, {90061, 1, 1, 1, 1}, {60, 0, 0, 1, 0}}) {
        // Preset to -1, a value no case expects, so an output left unwritten fails the comparison.
        int32_t d = -1, h = -1, m = -1, s = -1;
        Util::GetTimeComponents(c.time, d, h, m, s);
        EXPECT_EQ(std::vector<int32_t>({d, h, m, s}), std::vector<int32_t>({c.days, c.hours, c.minutes, c.seconds}))
            << c.time;
    }
    int32_t d = 7, h = 8, m = 9, s = 10;
    // With whole days in the time only the days are written: h, m and s keep the caller's 8, 9 and
    // 10, and the 5 left-over seconds are dropped. A caller must not read them as part of the
    // result.
    Util::GetFormattedTime(3 * 86400 + 5, d, h, m, s);
    EXPECT_EQ(std::vector<int32_t>({d, h, m, s}), std::vector<int32_t>({3, 8, 9, 10}));
}

TEST(FrameworkUtil, DigestsAndRot47) {
    EXPECT_EQ(Util::SHA1Encode("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // The two UTF-8 bytes form one character and so become one "?", not two. Different texts can
    // therefore share a digest.
    EXPECT_EQ(Util::SHA1Encode("caf\xC3\xA9"), Util::SHA1Encode("caf?"));  // outside ASCII counts as "?"
    // Codes 33 to 126 move by 47 within a ring of 94: "!" is 33 and becomes 80, "P"; "~" is 126
    // and wraps to 79, "O". The space, 32, lies outside the ring and stays.
    EXPECT_EQ(Util::ROT47Str("!"), "P");
    EXPECT_EQ(Util::ROT47Str("~"), "O");
    EXPECT_EQ(Util::ROT47Str(" "), " ");
    EXPECT_EQ(Util::ROT47Str(""), "");
    const std::string text = R"({"k":"v w","n":1} caf)" "\xC3\xA9";
    // Two shifts of 47 make a full turn of 94, so the same call encodes and decodes. Bytes outside
    // the ring, such as those of the accented letter, pass through.
    EXPECT_EQ(Util::ROT47Str(Util::ROT47Str(text)), text);
    // The digest is taken over the compact text with its keys sorted, so the order in which the
    // keys were written does not change it.
    EXPECT_EQ(Util::SortAndGenerateHash(platform::ParseJson(R"({"b":1,"A":2})")),
              Util::SHA1Encode(R"({"A":2,"b":1})"));
    EXPECT_EQ(Util::SortAndGenerateHash(nullptr), std::nullopt);
}

TEST(FrameworkUtil, TextHelpers) {
    EXPECT_EQ(Util::StripExtensions("a.b.c"), "a.b");
    EXPECT_EQ(Util::ToTitleCase(std::string("zelvana")), "Zelvana");
    EXPECT_EQ(Util::ToTitleCase(std::string("z")), "Z");
    EXPECT_EQ(Util::ToTitleCase(std::nullopt), std::nullopt);
    EXPECT_EQ(Util::GetFormattedLocalisedString("{0} of {1}, {0}", std::vector<std::string>{"a", "b"}), "a of b, a");
    // The text has no placeholder at all, so it is the number of values, six, that throws.
    EXPECT_THROW(Util::GetFormattedLocalisedString("x", std::vector<std::string>(6, "v")), std::out_of_range);
    // The second value's own comma goes along with the separators, so a last value that ends in a
    // comma does not survive.
    EXPECT_EQ(Util::ConvertToString({{"a", "1"}, {"b", "2,"}}), "a:1,b:2");  // every trailing comma goes
    EXPECT_EQ(Util::PinGenerator(1), "");
    EXPECT_EQ(Util::PinGenerator(6).size(), 6u);
    EXPECT_EQ(Util::GetFBAvatarURL(""), "");
    // The id is percent-encoded as a single path segment: its slashes become %2F and its space
    // %20, so an id cannot change the path or the query.
    EXPECT_NE(Util::GetFBAvatarURL("12/../x y").find("/12%2F..%2Fx%20y/picture?type=square&width=100&height=100"),
              std::string::npos);

    struct Check {
        bool (*fn)(const std::string&);
        std::string text;
        bool ok;
    };
    // The pairs mark where the rules part: a name may hold an apostrophe but not digits, a player
    // name may hold digits, and a mobile number passes with ten digits but not with nine.
    const std::vector<Check> checks = {
        {Util::IsEmailValid, "someone.else@mail.example.com", true}, {Util::IsEmailValid, "no-at-sign", false},
        {Util::IsEmailValid, "a@b", false},          {Util::IsNameValid, "O'Neil", true},
        {Util::IsNameValid, "R2D2", false},          {Util::IsPlayerNameValid, "R2D2", true},
        {Util::IsMobileNumberValid, "0123456789", true}, {Util::IsMobileNumberValid, "012345678", false},
        {Util::IsNumberValid, "123", true},          {Util::IsNumberValid, "12a", false},
    };
    for (const auto& c : checks) EXPECT_EQ(c.fn(c.text), c.ok) << c.text;
    // Matches although the case differs, unlike Contains on a list, which compares exactly.
    EXPECT_TRUE(Util::ContainsTerm("Hello World", "wor"));
    EXPECT_FALSE(Util::ContainsTerm("Hello", "^l"));
}

TEST(FrameworkUtil, NumberHelpers) {
    std::vector<int32_t> numbers{4, 1, 3, 2};
    EXPECT_EQ(Util::Median(numbers), 2);  // (2 + 3) / 2, truncated
    // Median reorders the caller's vector, so a caller that needs the original order has to pass a
    // copy.
    EXPECT_EQ(numbers, (std::vector<int32_t>{1, 2, 3, 4}));  // sorted in place
    std::vector<int32_t> odd{5, -1, 9};
    EXPECT_EQ(Util::Median(odd), 5);
    std::vector<int32_t> none;
    EXPECT_THROW(Util::Median(none), std::out_of_range);

    for (int64_t p : {2, 3, 5, 7, 11, 13, 97}) EXPECT_TRUE(Util::IsPrime(p)) << p;
    // The squares 9, 25 and 49 would pass as primes if trial division stopped just short of the
    // root; 1, 0 and negatives are not prime either.
    for (int64_t n : {-7, 0, 1, 4, 9, 15, 21, 25, 49}) EXPECT_FALSE(Util::IsPrime(n)) << n;
    EXPECT_TRUE(Util::IsNumber(std::any(int8_t{1})));
    EXPECT_TRUE(Util::IsNumber(std::any(2.5)));
    EXPECT_FALSE(Util::IsNumber(std::any(std::string("1"))));
    EXPECT_FALSE(Util::IsNumber(std::any()));
    EXPECT_EQ(Util::GetNumCoins(25), 11);
    EXPECT_EQ(Util::GetNumCoins(30), 13);
    EXPECT_EQ(Util::GetNumCoins(10), 9);
    EXPECT_EQ(Util::GetIntervalLength(10, 10, 10), 2);  // 20 / 8 rounded down
    // Hex 80 is 128, hence 128 / 255 for green; a six-digit code carries no alpha, which becomes
    // 1.
    EXPECT_EQ(Util::GetColorByCode("FF8000"), engine::Color(1, 128 / 255.0f, 0, 1));
    EXPECT_EQ(Util::GetColorByCode(""), engine::Color::white());
    // A code that is too short throws here, while an empty one gives white; GetColor below answers
    // unreadable text with white instead.
    EXPECT_THROW(Util::GetColorByCode("FF"), platform::FormatError);
    // Each digit of the short form is doubled: f80 reads as FF8800, and hex 88 is 136.
    EXPECT_EQ(Util::GetColor("f80"), engine::Color(1, 136 / 255.0f, 0, 1));
    EXPECT_EQ(Util::GetColor("zz"), engine::Color::white());
    for (int i = 0; i < 100; ++i) {
        const int32_t r = Util::GetRandomNumber(3, 6);
        // The upper bound is exclusive. The values are random, so many draws are checked against
        // the range rather than against a sequence.
        EXPECT_TRUE(r >= 3 && r < 6);
    }
    // Equal bounds leave the half-open range empty, yet the bound itself is returned instead of an
    // error.
    EXPECT_EQ(Util::GetRandomNumber(4, 4), 4);
    // The request counter is static and carries over between tests; only after the reset is the
    // next number 1.
    Util::ResetForTests();
    EXPECT_EQ(Util::GetRequestNumber(), 1);
    EXPECT_EQ(Util::GetRequestNumber(), 2);
}

TEST(FrameworkUtil, CollectionHelpers) {
    const std::vector<std::optional<std::string>> withAbsent{std::string("a"), std::nullopt};
    // An empty optional is found as an ordinary element, so a list may be searched for an absent
    // entry.
    EXPECT_TRUE(Util::Contains(&withAbsent, std::optional<std::string>()));
    const std::vector<std::string>* absent = nullptr;
    EXPECT_FALSE(Util::Contains(absent, std::string("a")));
    EXPECT_TRUE(Util::Contains(std::vector<std::string>{"A", "b"}, std::string("b")));
    EXPECT_FALSE(Util::Contains(std::vector<std::string>{"A"}, std::string("a")));  // case-sensitive

    const std::vector<int> v{3, 8, 5, 8, 1};
    const auto isBig = [](int x) { return x > 4; };
    EXPECT_EQ(Util::FirstOrDefault(v, isBig), 8);
    // No match gives the type's default, 0, which a caller cannot tell from a matching element
    // that is 0.
    EXPECT_EQ(Util::FirstOrDefault(v, [](int x) { return x > 100; }), 0);
    EXPECT_EQ(Util::FirstOrDefault(v), 3);
    // Matches keep their order and their duplicates, unlike UniqueList below, which keeps the
    // first of each value.
    EXPECT_EQ(Util::FilterList(&v, isBig), (std::vector<int>{8, 5, 8}));
    EXPECT_EQ(Util::Count(&v, isBig), 3);
    EXPECT_EQ(Util::IndexOf(&v, isBig), 1);
    const std::vector<int>* none = nullptr;
    EXPECT_TRUE(Util::FilterList(none, isBig).empty());
    EXPECT_EQ(Util::IndexOf(none, isBig), -1);
    EXPECT_FALSE(Util::Any(none, isBig));
    // A null list behaves like an empty one: nothing in it matches, so Any is false, and nothing
    // fails, so All is true.
    EXPECT_TRUE(Util::All(none, isBig));
    EXPECT_EQ(Util::UniqueList(v), (std::vector<int>{3, 8, 5, 1}));
    EXPECT_EQ(Util::Select(v, [](int x) { return x * 2; }), (std::vector<int>{6, 16, 10, 16, 2}));

    struct Row {
        int id, score;
    };
    const std::vector<Row> rows{{1, 5}, {2, 9}, {3, 9}};
    EXPECT_EQ(Util::MaxBy(&rows, [](const Row& r) { return r.score; }).id, 2);  // first of equal maxima
    const std::vector<Row> empty;
    // With no element there is no maximum to return, so MaxBy throws, and with different types for
    // an empty and a null list, where the helpers above accept null.
    EXPECT_THROW(Util::MaxBy(&empty, [](const Row& r) { return r.score; }), std::out_of_range);
    const std::vector<Row>* noRows = nullptr;
    EXPECT_THROW(Util::MaxBy(noRows, [](const Row& r) { return r.score; }), std::invalid_argument);
    // Score 9 is compared with score 5; the negative result puts the higher score first.
    EXPECT_LT((Util::GetComparisonDescending<Row>([](const Row& r) { return r.score; })(rows[1], rows[0])), 0);

    std::vector<int> shuffled = Util::Shuffle(v);
    // The shuffled order is random, so the copy is sorted before comparing; this shows that no
    // element was lost or doubled.
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, (std::vector<int>{1, 3, 5, 8, 8}));

    int attempts = 0;
    // The callback answers before returning, so the retries have run by the time the attempts are
    // counted.
    Util::TryApiCall(3, [&](int32_t, std::function<void(bool)> done) { ++attempts, done(false); });
    EXPECT_EQ(attempts, 3);
    attempts = 0;
    // The number passed reaches 1 on the second of three attempts, so it tells how many are left
    // after the current one. Success there stops the third.
    Util::TryApiCall(3, [&](int32_t left, std::function<void(bool)> done) { ++attempts, done(left == 1); });
    EXPECT_EQ(attempts, 2);
}

class FrameworkDocuments : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        // The resource root is shared by the whole process, so it is remembered here and put back
        // in TearDown; otherwise later tests would look for resources in this test's folder.
        previousRoot_ = engine::Resources::root();
        engine::Resources::SetRoot(cacheDir() + "/res");
        Write(cacheDir() + "/res/Halvorn/jsons/analytics.json", R"({"from":"resource"})");
    }
    void TearDown() override {
        engine::Resources::SetRoot(previousRoot_);
        PlatformFixture::TearDown();
    }
    static void Write(const std::string& path, const std::string& text) {
        // An output stream does not create folders, so they are made first. Opening it truncates,
        // which lets a test overwrite the same file with one content after another.
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // The same relative name as the resource but without an extension; the built-in copy is stored
    // with .json and asked for without it.
    std::string CacheFile() const { return cacheDir() + "/Halvorn/jsons/analytics"; }
    std::string previousRoot_;
};

TEST_F(FrameworkDocuments, CachedFileFirstThenTheBuiltInText) {
    const std::string name = "Halvorn/jsons/analytics";
    EXPECT_EQ(Util::DeSerializeJsonDocFromCacheOrResource(name)->value("from", ""), "resource");  // no file

    Write(CacheFile(), R"({"from":"cache"})");
    EXPECT_EQ(Util::DeSerializeJsonDocFromCacheOrResource(name)->value("from", ""), "cache");
    // A cached "null" or an empty file counts as no document and falls through to the built-in
    // text.
    Write(CacheFile(), "null");
    EXPECT_EQ(Util::DeSerializeJsonDocFromCacheOrResource(name)->value("from", ""), "resource");
    Write(CacheFile(), "");
    EXPECT_EQ(Util::DeSerializeJsonDocFromCacheOrResource(name)->value("from", ""), "resource");
    // A cached file that has content but no usable object throws and does not fall back: a cast
    // error for an array, a parse error for broken text.
    Write(CacheFile(), "[1,2]");
    EXPECT_THROW(Util::DeSerializeJsonDocFromCacheOrResource(name), platform::JsonCastError);
    Write(CacheFile(), "{broken");
    EXPECT_THROW(Util::DeSerializeJsonDocFromCacheOrResource(name), platform::JsonParseError);

    EXPECT_EQ(Util::DeSerializeJsonDocFromCacheOrResource("Missing/doc"), std::nullopt);
    Write(cacheDir() + "/res/Broken.json", "{broken");
    EXPECT_EQ(Util::DeSerializeJsonDocFromResource("Broken"), std::nullopt);  // a broken built-in text is none
}

TEST_F(FrameworkDocuments, EncodedFilesRoundTrip) {
    const platform::JsonDict doc = platform::ParseJson(R"({"k":"v","n":[1,2]})");
    const std::string path = cacheDir() + "/encoded";
    ASSERT_TRUE(Util::SerializeJsonDocToEncodedFile(path, &doc));
    std::ifstream in(path, std::ios::binary);
    // The raw bytes are read without the library, so an encoder and a decoder that share a mistake
    // cannot hide it from each other.
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes, Util::ROT47Str(platform::SerializeJSON(doc)));
    // The function passed in is applied to the file's text before parsing; ROT47 undoes itself, so
    // it serves as the decoder too.
    EXPECT_EQ(Util::DeSerializeJsonDocFromFile(path, [](const std::string& s) { return Util::ROT47Str(s); }), doc);
    EXPECT_FALSE(Util::SerializeJsonDocToFile(path, nullptr));
    // Missing folders are not created: the write fails and reports false rather than throwing.
    EXPECT_FALSE(Util::SerializeJsonDocToFile(cacheDir() + "/no/such/folder/file", &doc));
    EXPECT_EQ(Util::DeSerializeJsonDocFromFile(cacheDir() + "/absent"), std::nullopt);
}

TEST(FrameworkUtil, DictionaryConversions) {
    const platform::JsonDict doc = platform::ParseJson(R"({"a":"5","b":7,"c":true})");
    // Booleans turn into capitalised text, "True", not JSON's "true".
    EXPECT_EQ(Util::ConvertStringObjectDictionaryToStringString(&doc).at("c"), "True");
    EXPECT_EQ(Util::ConvertStringObjectDictionaryToStringString(nullptr).size(), 0u);
    const platform::JsonDict numbers = platform::ParseJson(R"({"a":"5","b":7})");
    EXPECT_EQ(Util::ConvertStringObjectDictionaryToStringInt(numbers).at("a"), 5);
    // The digits in "5" and the number 7 convert, but the boolean under "c" has no integer
    // reading, and that one entry makes the whole conversion throw.
    EXPECT_THROW(Util::ConvertStringObjectDictionaryToStringInt(doc), platform::FormatError);
    const std::map<int, int> byNumber{{1, 10}, {2, 20}};
    EXPECT_EQ(Util::ConvertToGenericDictionary(byNumber), platform::ParseJson(R"({"1":10,"2":20})"));
    // A null array gives an empty optional, which stays distinct from a list with no entries.
    EXPECT_EQ(Util::ConvertToListFromJsonArray<std::optional<std::string>>(nullptr), std::nullopt);
    const auto array = platform::ParseJson(R"(["a",null])");
    EXPECT_EQ(*Util::ConvertToListFromJsonArray<std::optional<std::string>>(&array),
              (std::vector<std::optional<std::string>>{std::string("a"), std::nullopt}));
    // The element type decides what is accepted: a null entry fits an optional string, but the
    // text "a" cannot become an int.
    EXPECT_THROW(Util::ConvertToListFromJsonArray<int>(&array), platform::JsonCastError);
    // Keys are sorted at each depth, also in objects that sit inside an array.
    EXPECT_EQ(Util::NormalizeJSONValue(platform::ParseJson(R"({"b":{"z":1,"Y":2},"a":[{"d":1,"C":2}]})")).dump(),
              R"({"a":[{"C":2,"d":1}],"b":{"Y":2,"z":1}})");
}

struct SavedScore {
    static constexpr const char* XmlRoot = "SavedScore";
    std::string name;
    int32_t points = 0;
    float ratio = 0;
    bool best = false;
    std::vector<std::string> tags;
    // One field list serves both writing and reading, so the element names cannot drift apart.
    // Renaming one here makes files written earlier lose that field on reading.
    template <class A>
    void Xml(A& a) {
        a("name", name);
        a("points", points);
        a("ratio", ratio);
        a("best", best);
        a("tags", tags);
    }
};

TEST_F(FrameworkDocuments, PlainObjectsRoundTripThroughXml) {
    const SavedScore score{"A <b> & \"c\"", 42, 0.33f, true, {"x", "y"}};
    const std::string path = cacheDir() + "/score.xml";
    Util::SerializeToXML(score, path);
    const auto back = Util::DeSerializeFromFile<SavedScore>(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, score.name);
    EXPECT_EQ(back->points, 42);
    // Compared exactly, so the written text must carry enough digits to restore the same float.
    EXPECT_EQ(back->ratio, 0.33f);
    EXPECT_TRUE(back->best);
    EXPECT_EQ(back->tags, score.tags);
    EXPECT_EQ(Util::DeSerializeFromFile<SavedScore>(cacheDir() + "/absent.xml"), std::nullopt);
    // Blank, padded and empty texts and carriage returns are easily trimmed or normalised by XML
    // reading. The same text is also used as a tag, so a list holding one empty text must not come
    // back as an empty list.
    for (const char* name : {"   ", " padded ", "\r\nline\ttab\r", ""}) {
        SCOPED_TRACE(name);
        Util::SerializeToXML(SavedScore{name, 1, 0, false, {name}}, path);
        const auto text = Util::DeSerializeFromFile<SavedScore>(path);
        ASSERT_TRUE(text);
        EXPECT_EQ(text->name, name) << "texts read back exactly";
        EXPECT_EQ(text->tags, std::vector<std::string>{name});
    }

    // The reader has to step over the declaration, the namespace attribute, the comment and the
    // unknown element. Points stand before name and other fields are missing, so neither order nor
    // completeness is required; the character reference E9 becomes the UTF-8 bytes C3 A9.
    Write(cacheDir() + "/res/Scores/one.txt",
          "<?xml version=\"1.0\"?>\n<SavedScore xmlns:xsi=\"i\"><!-- c --><points>7</points>"
          "<name>caf&#xE9;</name><extra/></SavedScore>");
    const auto fromResource = Util::DeSerializeGameResourceObject<SavedScore>("Scores/one");
    ASSERT_TRUE(fromResource);
    EXPECT_EQ(fromResource->points, 7);
    EXPECT_EQ(fromResource->name, "caf\xC3\xA9");
    // The closing tag does not match the opening one; malformed text throws, whereas an absent
    // file gives an empty optional.
    Write(cacheDir() + "/res/Scores/bad.txt", "<SavedScore><points>7</name></SavedScore>");
    EXPECT_THROW(Util::DeSerializeFromResource<SavedScore>("Scores/bad"), platform::FormatError);
}

}  // namespace
}  // namespace zvtest
