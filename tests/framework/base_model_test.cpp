// Models and configurations of the in-house framework.
#include <gtest/gtest.h>

#include "framework/base_config.h"
#include "platform/errors.h"
#include "support/platform_fixture.h"

using Kestrel::Core::BaseConfig;
using Kestrel::Core::BaseConfigManager;
using Kestrel::Core::BaseModel;

namespace zvtest {
namespace {

// Exercises typed readers over a shared JSON document and the configurations built on top of them.
// A BaseModel holds a shared pointer to the parsed document, and its list readers turn array
// elements into further models. A configuration supplies a name, a root key, a loader and an item
// converter; its first Instance call loads the document, builds the items from the array under the
// root key and registers the configuration with BaseConfigManager. Instances and registry are
// static, so the configuration tests reset both before they start.
BaseModel Model(const char* json) {
    return BaseModel(std::make_shared<platform::JsonDict>(platform::JsonDict::parse(json)));
}

// A missing key gives a default, but a value of the wrong kind makes the number and truth readers
// throw. The text and list readers answer with nothing instead.
TEST(BaseModelReaders, WholeNumberFractionAndTruthValue) {
    BaseModel m = Model(R"({"n": 3, "f": 2.5, "b": true, "s": "x", "list": ["a", 1, "b", null], "z": null})");
    EXPECT_EQ(m.GetInt("n"), 3);
    // GetString accepts only text, while GetAsString also converts, giving "3" for the number 3.
    EXPECT_FALSE(m.GetString("n").has_value());
    EXPECT_EQ(m.GetAsString("n"), "3");
    EXPECT_THROW(m.GetBool("n"), platform::JsonError);
    EXPECT_FLOAT_EQ(m.GetFloat("f"), 2.5f);
    // A fraction is refused rather than cut down to 2, and below a truth value is not taken as 1.
    EXPECT_ANY_THROW(m.GetInt("f"));
    EXPECT_TRUE(m.GetBool("b"));
    EXPECT_ANY_THROW(m.GetInt("b"));
    // Elements that are not text are dropped without a gap, so the 1 and the null vanish and "b"
    // moves up to index 1.
    EXPECT_EQ(m.GetStringList("list"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(m.GetStringList("missing").empty());
    EXPECT_TRUE(m.GetStringList("n").empty());
    // A key whose value is null still counts as present.
    EXPECT_TRUE(m.HasKey("z"));
    EXPECT_EQ(m.GetInt("missing"), 0);
}

TEST(BaseModelReaders, ModelWithoutDocumentAnswersAsMissingAndSetDoesNothing) {
    BaseModel m;
    // With no document to write to, Set does not create one, so the key is still missing
    // afterwards.
    m.Set("a", 1);
    EXPECT_FALSE(m.HasKey("a"));
    EXPECT_EQ(m.GetInt("a"), 0);
    EXPECT_FALSE(m.Id().has_value());
}

TEST(BaseModelReaders, ItemsShareTheDocument) {
    auto doc = std::make_shared<platform::JsonDict>(platform::JsonDict::parse(R"({"items": [{"id": "a"}, 5, {"id": "b"}], "obj": {}})"));
    BaseModel m(doc);
    std::function<std::shared_ptr<BaseModel>(BaseModel::Doc)> conv = [](BaseModel::Doc d) {
        return std::make_shared<BaseModel>(d);
    };
    // The 5 is not an object and is skipped, so the model at index 1 comes from array element 2.
    auto items = m.GetModelListFromArray<BaseModel>("items", conv);
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), 2u);
    EXPECT_EQ((*items)[1]->Id(), "b");
    (*items)[0]->Set("id", "changed");
    // The write through the first model shows up in the original document, so the item refers to
    // the array element and does not hold its own copy.
    EXPECT_EQ((*doc)["items"][0]["id"], "changed");
    // A value that is not an array gives no list at all, which callers can tell apart from an
    // empty list.
    EXPECT_FALSE(m.GetModelListFromArray<BaseModel>("obj", conv).has_value());
}

enum class Shade { light = 1, dark = 2 };
const platform::EnumTable<Shade> kShades = {{Shade::light, "light"}, {Shade::dark, "dark"}};

TEST(BaseModelLayers, ReadThroughTheInterfacesAndTurnArraysIntoModels) {
    using Doc = BaseModel::Doc;
    auto doc = std::make_shared<platform::JsonDict>(platform::JsonDict::parse(
        R"({"n": 4, "shade": "dark", "code": "1", "bad": 3, "tags": ["a", 7, "b"], "inner": {"id": "x"}})"));
    BaseModel model(doc);
    // the keyed-reader interface, the text-keyed base and the array reader see the same document
    const Kestrel::Core::IBaseModel<Doc, std::string_view>& reader = model;
    EXPECT_EQ(reader.GetInt("n"), 4);
    // Compares the pointers, not the contents: the model hands back the very document it was
    // given.
    EXPECT_EQ(reader.GetRaw(), doc);
    const Kestrel::Core::IBaseModel<Doc>& base = model;
    // The table maps the text "dark" to its member. The next check passes the text "1", which
    // matches no name but equals the numeric value of light.
    EXPECT_EQ(base.GetEnum("shade", kShades), Shade::dark);
    EXPECT_EQ(base.GetEnum("code", kShades), Shade::light) << "a number names a member too";
    EXPECT_THROW(base.GetEnum("bad", kShades), platform::JsonError);
    // There is no fallback member, so a missing key throws here, whereas GetInt answers 0 for one.
    EXPECT_THROW(base.GetEnum("missing", kShades), platform::JsonError);
    int calls = 0;
    const std::function<std::string(const platform::JsonDict*)> idOf = [&calls](const platform::JsonDict* d) {
        ++calls;
        return d ? (*d)["id"].get<std::string>() : std::string("none");
    };
    EXPECT_EQ(base.GetModel<std::string>("inner", idOf), "x");
    // The value under "n" is the number 4, not an object, so the converter receives a null pointer
    // and must cope with it.
    EXPECT_EQ(base.GetModel<std::string>("n", idOf), "none");
    EXPECT_EQ(calls, 2) << "the converter is always called";

    const Kestrel::Core::IBaseModelExt<Doc, platform::JsonValue>& ext = model;
    // The converter's parameter type decides which elements qualify. With std::string, the array
    // "a", 7, "b" yields "a!" and "b!".
    const std::function<std::shared_ptr<std::string>(std::string)> text = [](std::string s) {
        return std::make_shared<std::string>(s + "!");
    };
    const auto tags = ext.GetModelListFromArray<std::string, std::string>("tags", text);
    ASSERT_TRUE(tags.has_value());
    ASSERT_EQ(tags->size(), 2u) << "elements of another kind are skipped";
    EXPECT_EQ(*(*tags)[1], "b!");
    const auto ofObject = ext.GetModelListFromArray<std::string, std::string>("inner", text);
    EXPECT_FALSE(ofObject.has_value());
    // An empty converter gives no list instead of being called, which for an empty std::function
    // would throw.
    const auto withoutConverter = ext.GetModelListFromArray<std::string, std::string>("tags", nullptr);
    EXPECT_FALSE(withoutConverter.has_value());
}

class TestConfig : public BaseConfig<TestConfig, BaseModel> {
public:
    std::string ResourceName() const override { return "TestConfigDoc"; }
    std::string RootKey() const override { return "entries"; }
    std::shared_ptr<BaseModel> ItemConverter(Doc d) const override { return std::make_shared<BaseModel>(d); }
    // Replaces reading a resource with a fixed document and ignores the name it is given, so the
    // instance tests need no files.
    std::optional<platform::JsonDict> DeserializeFunc(const std::string&) const override {
        ++loads;
        return platform::JsonDict::parse(R"({"entries": [{"id": "p1"}, 2, {"id": "p2"}]})");
    }
    // Static so that the const loader can raise it. Nothing in these tests sets it back, so it
    // counts loads over the whole process.
    static inline int loads = 0;
};

// Its root key holds an object where a list is expected. The configuration still loads and
// registers, but has no items.
class OtherConfig : public BaseConfig<OtherConfig, BaseModel> {
public:
    std::string ResourceName() const override { return "OtherDoc"; }
    std::string RootKey() const override { return "entries"; }
    std::shared_ptr<BaseModel> ItemConverter(Doc d) const override { return std::make_shared<BaseModel>(d); }
    std::optional<platform::JsonDict> DeserializeFunc(const std::string&) const override {
        return platform::JsonDict::parse(R"({"entries": {"id": "not a list"}})");
    }
};

TEST(BaseConfigInstance, OneInstanceLoadedAndRegisteredOnce) {
    BaseConfigManager::ResetForTests();
    TestConfig::ResetForTests();
    OtherConfig::ResetForTests();
    auto a = TestConfig::Instance();
    auto b = TestConfig::Instance();
    EXPECT_EQ(a, b);
    EXPECT_EQ(TestConfig::loads, 1);
    ASSERT_TRUE(a->Items().has_value());
    // Three entries were loaded, but the bare 2 is not an object and gives no item.
    EXPECT_EQ(a->Items()->size(), 2u);
    auto other = OtherConfig::Instance();
    EXPECT_FALSE(other->Items().has_value());
    // Two entries after three Instance calls: asking for TestConfig again did not register it a
    // second time.
    EXPECT_EQ(BaseConfigManager::Configurations().size(), 2u);
    EXPECT_EQ(BaseConfigManager::GetConfiguration("TestConfigDoc"), a);
    // Names are matched with regard to case, and an unknown name answers null.
    EXPECT_EQ(BaseConfigManager::GetConfiguration("testconfigdoc"), nullptr);
    EXPECT_EQ(BaseConfigManager::GetConfiguration("TestConfigDoc")->GetRaw(), a->GetRaw());
    BaseConfigManager::ResetForTests();
}

class ConfigFiles : public PlatformFixture {};

TEST_F(ConfigFiles, SerializeFuncWritesTheDocumentThatTheCacheThenServes) {
    BaseConfigManager::ResetForTests();
    TestConfig::ResetForTests();
    auto config = TestConfig::Instance();
    const std::string path = cacheDir() + "/saved.json";
    EXPECT_TRUE(config->SerializeFunc(path, config->GetRaw().get()));
    // A null document is refused and leaves the file from the previous call as it was, since the
    // read below still returns the full contents.
    EXPECT_FALSE(config->SerializeFunc(path, nullptr));
    // The qualified call bypasses the override in TestConfig. A plain call would return the fixed
    // document, which has the same contents, and the test would pass without reading the file.
    const auto back = config->BaseConfig::DeserializeFunc("saved.json");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, *config->GetRaw());
    BaseConfigManager::ResetForTests();
}

// A converter that looks at the configuration's own items while they are first built.
class SelfReadingConfig : public BaseConfig<SelfReadingConfig, BaseModel> {
public:
    std::string ResourceName() const override { return "SelfReadingDoc"; }
    std::string RootKey() const override { return "entries"; }
    std::shared_ptr<BaseModel> ItemConverter(Doc d) const override {
        // Instance is entered again here while the outer Instance call is still building the
        // items. It must return the unfinished configuration rather than wait for it or start
        // another build.
        const auto& items = Instance()->Items();
        // Records -1 for "no items yet", which keeps that case apart from an empty list, recorded
        // as 0.
        seenDuringBuild.push_back(items.has_value() ? static_cast<int>(items->size()) : -1);
        return std::make_shared<BaseModel>(d);
    }
    std::optional<platform::JsonDict> DeserializeFunc(const std::string&) const override {
        return platform::JsonDict::parse(R"({"entries": [{"id": "a"}, {"id": "b"}]})");
    }
    static inline std::vector<int> seenDuringBuild;
};

TEST(BaseConfigInstance, AConverterReadingItemsWhileTheyAreBuiltGetsNoneInsteadOfHanging) {
    BaseConfigManager::ResetForTests();
    SelfReadingConfig::ResetForTests();
    SelfReadingConfig::seenDuringBuild.clear();
    auto config = SelfReadingConfig::Instance();
    // One entry for each of the two elements, both -1: the items become visible only when the
    // whole list is done, not one by one.
    EXPECT_EQ(SelfReadingConfig::seenDuringBuild, (std::vector<int>{-1, -1}));
    ASSERT_TRUE(config->Items().has_value());
    EXPECT_EQ(config->Items()->size(), 2u);
    EXPECT_EQ(BaseConfigManager::Configurations().size(), 1u);
    BaseConfigManager::ResetForTests();
}

}  // namespace
}  // namespace zvtest
