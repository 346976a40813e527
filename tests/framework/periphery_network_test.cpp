// The framework's request routines, ping and reachability check, device queries, widget sizing and
// the texture helpers over the picture downloader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "analytics/facebook_picture_downloader.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/resources.h"
#include "engine/templates.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_texture.h"
#include "framework/routine_host.h"
#include "framework/util.h"
#include "platform/crypto.h"
#include "platform/files.h"
#include "platform/web_request.h"
#include "support/fake_web_transport.h"
#include "support/platform_fixture.h"
#include "zv_settings.h"

namespace zvtest {
namespace {

using Kestrel::Util;
using platform::WebResponse;

// Reads the picture file; the texture's width is the file's size, so tests can tell pictures apart.
std::shared_ptr<engine::Texture> LoadFakeTexture(const std::string& file) {
    // ReadAllText yields an empty optional when there is no text to return, and the loader passes
    // that on as a null texture.
    const auto bytes = platform::Files::ReadAllText(file);
    if (!bytes) return nullptr;
    auto t = std::make_shared<engine::Texture>();
    // The width is the byte count, so a reply body of "PNGDATA" becomes a texture 7 wide and
    // "FACE" one 4 wide.
    t->width = static_cast<int>(bytes->size());
    t->height = 1;
    return t;
}

// Base fixture for the network tests. Util, the downloader and WebRequest keep static state, so it
// is cleared on both sides of a test, and requests go to a scripted transport that records them.
class FrameworkNetwork : public PlatformFixture {
  protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        Util::ResetForTests();
        FacebookPictureDownloader::ResetForTests();
        // This must follow the downloader's reset, or the reset could drop the loader again.
        FacebookPictureDownloader::SetTextureLoader(LoadFakeTexture);
        web_ = std::make_shared<FakeWebTransport>();
        platform::WebRequest::SetTransport(web_);
        // The routines under test need a behaviour to run on. The fixture keeps a plain pointer
        // and never deletes it.
        host_ = engine::GameObject::Create("host")->AddComponent<engine::Behaviour>();
    }
    void TearDown() override {
        PlatformFixture::TearDown();
        // The transport is static and shared, so it is taken out here; otherwise the next user of
        // WebRequest would still talk to this test's fake.
        platform::WebRequest::SetTransport(nullptr);
        FacebookPictureDownloader::ResetForTests();
        Util::ResetForTests();
    }

    std::shared_ptr<FakeWebTransport> web_;
    engine::Behaviour* host_ = nullptr;
};

// ---- requests

TEST_F(FrameworkNetwork, GetWhileOfflineCallsBackWithNoRequestAndSendsNothing) {
    // The reply is scripted before the offline call, so the null request seen there comes from the
    // reachability flag and not from a lacking answer.
    web_->Reply("GET", "https://api.test/a", WebResponse::Reply(200, "ok"));
    std::vector<std::shared_ptr<platform::WebRequest>> got;
    Util::RequestCallback record = [&got](std::shared_ptr<platform::WebRequest> r) {
        got.push_back(std::move(r));
    };

    // No frame is stepped before the checks, so the offline callback has to run inside
    // StartRoutine itself.
    Util::_IsInternetReachable = false;
    host_->StartRoutine(Util::ExecuteGetCommand("https://api.test/a", record));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], nullptr);
    EXPECT_EQ(web_->RequestCount(), 0u);

    // The same address and callback with only the flag changed; the second entry now holds a real
    // request with the scripted body.
    Util::_IsInternetReachable = true;
    host_->StartRoutine(Util::ExecuteGetCommand("https://api.test/a", record));
    StepFrames(2);
    ASSERT_EQ(got.size(), 2u);
    ASSERT_NE(got[1], nullptr);
    EXPECT_EQ(got[1]->data(), "ok");
}

TEST_F(FrameworkNetwork, PostsCarryJsonAndTheBasicCredential) {
    int calls = 0;
    // Only non-null requests are counted. No POST reply is scripted, so a count of 2 shows that
    // the callback gets its request object even for an unscripted address.
    Util::RequestCallback count = [&calls](std::shared_ptr<platform::WebRequest> r) { calls += r ? 1 : 0; };
    Util::_IsInternetReachable = false;  // posts do not ask
    host_->StartRoutine(Util::ExecutePostCommand("https://api.test/p", "{\"a\":1}", count));
    host_->StartRoutine(
        Util::ExecutePostCommandWithBasicAuth("https://api.test/b", "user", "pässword", "{}", count));
    StepFrames(2);
    EXPECT_EQ(calls, 2);
    const auto sent = web_->Requests();
    // Stops the test before sent[0] and sent[1] are indexed if a post is missing. The two entries
    // follow the order in which the routines were started.
    ASSERT_EQ(sent.size(), 2u);
    for (const auto& r : sent) {
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(platform::FindHeader(r.headers, "Content-Type"), "application/json");
    }
    EXPECT_EQ(sent[0].body, "{\"a\":1}");
    // FindHeader gives an empty optional for an absent header, so the plain post must carry no
    // credential at all, not an empty one.
    EXPECT_EQ(platform::FindHeader(sent[0].headers, "Authorization"), std::nullopt);
    // a character outside ASCII goes out as "?"
    EXPECT_EQ(platform::FindHeader(sent[1].headers, "Authorization"),
              "Basic " + platform::Base64Encode("user:p?ssword"));
}

// ---- ping and reachability

TEST_F(FrameworkNetwork, PingWithoutAnswerEndsAfter51FloatStepsJustUnder5Point1) {
    // The expected time is summed in float exactly as the ping sums it, because the reported value
    // is compared for equality below; a literal 5.1f would not match.
    float expected = 0;
    int steps = 0;
    while (expected < 5.0f) {
        expected += 0.1f;
        ++steps;
    }
    ASSERT_EQ(steps, 51);  // 50 float steps of 0.1 stay below 5
    ASSERT_LT(expected, 5.1f);

    std::vector<float> reported;
    Util::PingCallback record = [&reported](float e) { reported.push_back(e); };
    host_->StartRoutine(Util::ExecutePingCommand("ping.test", 5.0f, record));  // unscripted: no reply
    // 4.9 seconds is inside the 5-second limit, so nothing may be reported yet. The next step
    // brings the total to 6.9, past the 51st step at about 5.1.
    StepSeconds(4.9);
    EXPECT_TRUE(reported.empty());
    StepSeconds(2.0);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], expected);
    // One ping sends one request however long it waits, and the bare host name is turned into an
    // http address with a trailing slash.
    ASSERT_EQ(web_->RequestCount(), 1u);
    EXPECT_EQ(web_->Requests()[0].method, "HEAD");
    EXPECT_EQ(web_->Requests()[0].url, "http://ping.test/");
}

TEST_F(FrameworkNetwork, PingAnsweredWithinTheFirstStepReportsOneStep) {
    web_->Reply("HEAD", "http://ping.test/", WebResponse::Reply(404, ""));  // any reply is an answer
    std::vector<float> reported;
    Util::PingCallback record = [&reported](float e) { reported.push_back(e); };
    host_->StartRoutine(Util::ExecutePingCommand("ping.test", 5.0f, record));
    // Half a second covers several steps of 0.1, so the single report also shows that the ping
    // stops once it is answered.
    StepSeconds(0.5);
    ASSERT_EQ(reported.size(), 1u);
    // The time is counted in whole steps: an answer that comes at once still reports 0.1, not 0.
    EXPECT_EQ(reported[0], 0.1f);
}

TEST_F(FrameworkNetwork, ReachabilityCheckPingsEvery20SecondsWhenAnswered) {
    // Built from the setting so that the scripted address equals the one the check pings; a
    // mismatch would leave the ping unanswered.
    const std::string url = std::string("http://") + zv::settings::kPingAddress + "/";
    web_->Reply("HEAD", url, WebResponse::Reply(200, ""));
    // Starting from false means that the true read below can only come from the answered ping.
    Util::_IsInternetReachable = false;
    Util::StartInternetReachabilityCheck();
    Util::StartInternetReachabilityCheck();  // a running check is left alone
    // The first ping leaves during the start call, before any time is stepped. A second running
    // check would have made this 2.
    EXPECT_EQ(web_->RequestCount(), 1u);
    StepSeconds(1);
    EXPECT_TRUE(Util::IsInternetReachable());
    // 1 + 19 = 20 seconds have passed and the next ping is not out yet; after another 1.5, at 21.5
    // seconds, it is.
    StepSeconds(19);
    EXPECT_EQ(web_->RequestCount(), 1u);
    StepSeconds(1.5);
    EXPECT_EQ(web_->RequestCount(), 2u);
}

TEST_F(FrameworkNetwork, ReachabilityCheckWithoutAnswerGoesOfflineAndRetriesAfter5Seconds) {
    Util::StartInternetReachabilityCheck();
    // Nothing has set the flag here, so the check begins from the reset state, which is reachable,
    // and keeps it until the ping gives up.
    StepSeconds(4.9);
    EXPECT_TRUE(Util::IsInternetReachable());
    // At 6.9 seconds the ping has run out after about 5.1 and the flag has dropped. The retry
    // waits 5 seconds more, so it is out by 11.9 but not yet at 6.9.
    StepSeconds(2);
    EXPECT_FALSE(Util::IsInternetReachable());
    EXPECT_EQ(web_->RequestCount(), 1u);
    StepSeconds(5);
    EXPECT_EQ(web_->RequestCount(), 2u);

    // a check whose host went away is started anew
    engine::Destroy(Kestrel::RoutineHost::Get().gameObject());
    StepFrames(1);
    // With a live host this call would be ignored, as in the test above. Here it pings at once, so
    // the count reaches 3 with no further time stepped.
    Util::StartInternetReachabilityCheck();
    EXPECT_EQ(web_->RequestCount(), 3u);
}

// ---- device

TEST_F(FrameworkNetwork, DeviceQueriesComeFromThePlatform) {
    // Compared with the fake device's own field, so the test holds whatever id the fixture gives
    // it.
    EXPECT_EQ(Util::DeviceId(), device_->uniqueId);
    EXPECT_EQ(Util::DeviceModel(), "TestModel");
    EXPECT_EQ(Util::DeviceName(), "TestDevice");
    EXPECT_EQ(Util::DeviceLanguage(), "English");
    EXPECT_FALSE(Util::IsAppInstalled("com.other.app"));
    EXPECT_TRUE(log_->Contains(" ********LaunchOtherApp "));
    EXPECT_FALSE(Util::IsIPhoneX());
    EXPECT_FALSE(Util::IsIpad());
}

// ---- screen and widgets

class FrameworkWidgets : public FrameworkNetwork {
  protected:
    void SetUp() override {
        FrameworkNetwork::SetUp();
        // The screen size is static and outlives the test, so it is saved before a test changes it
        // and put back in TearDown.
        oldWidth_ = engine::Screen::width();
        oldHeight_ = engine::Screen::height();
        atlas_ = std::make_shared<engine::Atlas>();
        atlas_->name = "Icons";
        // Each entry is a name, a position and a pixel size: one sprite is 2:1 and the other 1:2,
        // so a helper that mixes up width and height shows.
        atlas_->sprites = {{"wide", 0, 0, 200, 100}, {"tall", 0, 0, 100, 200}};
    }
    void TearDown() override {
        engine::Screen::SetSize(oldWidth_, oldHeight_);
        FrameworkNetwork::TearDown();
    }
    // Makes a sprite on a new game object each time, so sizes and scales set in one case do not
    // carry into the next.
    engine::Sprite* NewSprite(const std::string& name) {
        auto* s = engine::GameObject::Create("icon")->AddComponent<engine::Sprite>();
        s->atlas = atlas_;
        s->spriteName = name;
        return s;
    }

    int oldWidth_ = 0, oldHeight_ = 0;
    std::shared_ptr<engine::Atlas> atlas_;
};

TEST_F(FrameworkWidgets, PanelWidthAndScaleInA720HighLayout) {
    engine::Screen::SetSize(1280, 720);
    EXPECT_FLOAT_EQ(Util::uiScreenWidth(), 1280.0f);
    EXPECT_FLOAT_EQ(Util::uiScreenHeight(), 720.0f);
    // The argument is taken off the layout width: 1280 - 100 = 1180.
    EXPECT_EQ(Util::GetActualPanelWidth(100), 1180);
    const engine::Vector2 scale = Util::GetScale(100);
    EXPECT_FLOAT_EQ(scale.x, 3.599f);
    EXPECT_FLOAT_EQ(scale.y, 3.599f);

    engine::Screen::SetSize(1000, 720);
    // With a width of 1000 the differences are 999.5, 0.5, -0.5 and -100. Cutting toward zero
    // gives 999, 0, 0 and -100, where rounding down would turn -0.5 into -1.
    struct Case {
        float width;
        int32_t panel;
    };
    for (const Case& c : std::vector<Case>{{0.5f, 999}, {999.5f, 0}, {1000.5f, 0}, {1100, -100}})
        EXPECT_EQ(Util::GetActualPanelWidth(c.width), c.panel) << c.width;  // toward zero
    // A portrait screen keeps the 720-high layout, so the width shrinks by 720/1136, from 640 to
    // about 405.6.
    engine::Screen::SetSize(640, 1136);
    EXPECT_FLOAT_EQ(Util::uiScreenWidth(), 640.0f * 720.0f / 1136.0f);
}

TEST_F(FrameworkWidgets, SpriteImageScaleAndHeight) {
    engine::Sprite* s = NewSprite("tall");
    // A depth scale unlike the others makes it visible whether a helper touches z.
    s->transform().localScale = {1, 1, 3};
    // An empty name must not clear the sprite that is already set.
    Util::SetSpriteWithScale(s, "", 2);
    EXPECT_EQ(s->spriteName, "tall");
    Util::SetSpriteWithScale(s, "wide", 2);
    EXPECT_EQ(s->spriteName, "wide");
    // The widget takes the pixel size of the new sprite, and the scale is applied to the transform
    // and not to this size.
    EXPECT_EQ(s->width(), 200);
    EXPECT_EQ(s->height(), 100);
    EXPECT_FLOAT_EQ(s->transform().localScale.x, 2);
    EXPECT_FLOAT_EQ(s->transform().localScale.z, 3);  // depth scale kept
    Util::SetSpriteWithScale(s, "tall", 0);
    EXPECT_EQ(s->height(), 200);
    EXPECT_FLOAT_EQ(s->transform().localScale.y, 2);  // scale 0 leaves it

    // "wide" is 100 high, so a height of 50 gives 50 / 100 = 0.5. Unlike SetSpriteWithScale, this
    // overwrites the z scale of 3 as well.
    Util::SetSpriteWithHeight(s, "wide", 50);
    EXPECT_FLOAT_EQ(s->transform().localScale.x, 0.5f);
    EXPECT_FLOAT_EQ(s->transform().localScale.z, 0.5f);  // uniform
}

TEST_F(FrameworkWidgets, ObjectBySizeKeepsTheAspectOfThePixelSize) {
    // SetObjectBySize brings the longer side to 50: 200x100 becomes 50x25 and 100x200 becomes
    // 25x50. The height variant fixes the height, so "wide" grows to 100x50.
    struct Case {
        std::string sprite;
        bool heightOnly;
        int width, height;
    };
    for (const Case& c : std::vector<Case>{{"wide", false, 50, 25},
                                           {"tall", false, 25, 50},
                                           {"wide", true, 100, 50},
                                           {"tall", true, 25, 50}}) {
        engine::Sprite* s = NewSprite(c.sprite);
        if (c.heightOnly)
            Util::SetObjectBySizeHeight(50, s->gameObject());
        else
            Util::SetObjectBySize(50, s->gameObject());
        EXPECT_EQ(s->width(), c.width) << c.sprite << c.heightOnly;
        EXPECT_EQ(s->height(), c.height) << c.sprite << c.heightOnly;
    }
    Util::SetObjectBySize(50, engine::GameObject::Create("bare"));  // no sprite: nothing
    // A null object is ignored too; there is nothing to compare, the call just has to return.
    Util::SetObjectBySize(50, nullptr);
}

// ---- textures and the picture downloader

class FrameworkTextures : public FrameworkNetwork {
  protected:
    void SetUp() override {
        FrameworkNetwork::SetUp();
        widget_ = engine::GameObject::Create("picture")->AddComponent<engine::UITexture>();
        icon_ = engine::GameObject::Create("spinner");
        // Hidden to begin with, so a visible spinner in a test comes from the helper or from the
        // test itself.
        icon_->SetActive(false);
    }

    engine::UITexture* widget_ = nullptr;
    engine::GameObject* icon_ = nullptr;
    std::vector<bool> arrived_;
    // Notes for each callback whether a picture arrived. GoogleTest builds a new fixture for each
    // test, so the list starts empty.
    Util::TextureCallback record_ = [this](bool a) { arrived_.push_back(a); };
};

TEST_F(FrameworkTextures, SetOrDownloadShowsTheSpinnerUntilThePictureArrives) {
    web_->Reply("GET", "https://pics.test/a.png", WebResponse::Reply(200, "PNGDATA"));
    Util::SetOrDownloadTexture("https://pics.test/a.png", widget_, icon_, record_);
    // Checked before any frame runs: the spinner is on, while the texture and the callback still
    // wait for the reply.
    EXPECT_TRUE(icon_->activeSelf());
    EXPECT_EQ(widget_->mainTexture, nullptr);
    EXPECT_TRUE(arrived_.empty());
    StepFrames(2);
    ASSERT_EQ(arrived_, std::vector<bool>{true});
    ASSERT_NE(widget_->mainTexture, nullptr);
    EXPECT_EQ(widget_->mainTexture->width, 7);
    // The fake loader leaves the path unset, so the address found here was filled in after
    // loading.
    EXPECT_EQ(widget_->mainTexture->path, "https://pics.test/a.png");
    EXPECT_FALSE(icon_->activeSelf());
}

TEST_F(FrameworkTextures, DownloadTextureHidesTheSpinnerAndReturnsTheRoutine) {
    web_->Reply("GET", "https://pics.test/b.png", WebResponse::Reply(200, "PNG"));
    // Switched on first, because this helper hides the spinner at once where SetOrDownloadTexture
    // would show it.
    icon_->SetActive(true);
    const engine::RoutineHandle job =
        Util::DownloadTexture("https://pics.test/b.png", widget_, icon_, record_);
    EXPECT_TRUE(job.IsRunning());
    EXPECT_FALSE(icon_->activeSelf());
    StepFrames(2);
    EXPECT_EQ(arrived_, std::vector<bool>{true});
    ASSERT_NE(widget_->mainTexture, nullptr);
    EXPECT_EQ(widget_->mainTexture->width, 3);
}

TEST_F(FrameworkTextures, ABuiltInTextureIsShownWithoutADownload) {
    // Resources keeps its root in static state, so the old one is kept here and restored on the
    // last line of the test.
    const std::string oldRoot = engine::Resources::root();
    const std::string root = platform::Files::Join(cacheDir(), "res");
    std::filesystem::create_directories(root + "/Pics");
    // The temporary stream closes at the end of this statement, so the four bytes are on disk
    // before anything loads them.
    std::ofstream(root + "/Pics/face.png") << "FACE";
    engine::Resources::SetRoot(root);
    engine::Resources::SetTextureLoader(LoadFakeTexture);

    EXPECT_EQ(Util::GetTexture(""), nullptr);
    EXPECT_EQ(Util::GetTexture("Pics/none"), nullptr);
    // No frame is stepped, so a built-in texture has to be set and reported within the call.
    Util::SetOrDownloadTexture("Pics/face.png", widget_, icon_, record_);
    EXPECT_EQ(arrived_, std::vector<bool>{true});
    ASSERT_NE(widget_->mainTexture, nullptr);
    EXPECT_EQ(widget_->mainTexture->width, 4);
    icon_->SetActive(true);
    const engine::RoutineHandle job = Util::DownloadTexture("Pics/face.png", widget_, icon_, record_);
    // With nothing to download there is no routine, and the handle comes back empty although the
    // callback has already run.
    EXPECT_EQ(job.task(), nullptr);
    EXPECT_FALSE(icon_->activeSelf());
    EXPECT_EQ(arrived_, (std::vector<bool>{true, true}));
    EXPECT_EQ(web_->RequestCount(), 0u);

    // The loader is static as well and is taken out before the root is restored, so later tests do
    // not load through the fake.
    engine::Resources::SetTextureLoader(nullptr);
    engine::Resources::SetRoot(oldRoot);
}

TEST_F(FrameworkTextures, RefusedPicturesReportNoTexture) {
    // One byte over the limit, the smallest size that must be refused.
    const std::string big(FacebookPictureDownloader::kMaxPictureBytes + 1, 'x');
    web_->Reply("GET", "https://pics.test/big.png", WebResponse::Reply(200, big));
    web_->Reply("GET", "https://pics.test/gone.png", WebResponse::Reply(404, ""));
    for (const std::string url :
         {"http://pics.test/plain.png", "https://pics.test/big.png", "https://pics.test/gone.png"}) {
        SCOPED_TRACE(url);
        // Cleared for each address, so exactly one false is expected per round and not a growing
        // list.
        arrived_.clear();
        Util::SetOrDownloadTexture(url, widget_, icon_, record_);
        StepFrames(2);
        EXPECT_EQ(arrived_, std::vector<bool>{false});
        EXPECT_EQ(widget_->mainTexture, nullptr);
    }
    EXPECT_EQ(web_->RequestCount(), 2u);  // the plain http address is never fetched
}

TEST_F(FrameworkTextures, DownloaderJoinsARunningDownloadAndAbandonsItAfter100Seconds) {
    // Held replies stay pending until AnswerAll, which keeps the first download running while the
    // second call is made.
    web_->Hold(true);
    web_->Reply("GET", "https://pics.test/c.png", WebResponse::Reply(200, "PNG"));
    std::vector<std::string> calls;
    const auto first = FacebookPictureDownloader::DownloadPictureFromURL(
        "https://pics.test/c.png", [&calls](std::shared_ptr<engine::Texture>) { calls.push_back("first"); });
    const auto second = FacebookPictureDownloader::DownloadPictureFromURL(
        "https://pics.test/c.png",
        [&calls](std::shared_ptr<engine::Texture> t) { calls.push_back(t ? "second" : "none"); });
    // Both handles share one task and one request was sent, so the second call joined the first.
    EXPECT_EQ(first.task(), second.task());
    EXPECT_EQ(web_->RequestCount(), 1u);
    web_->AnswerAll();
    StepFrames(2);
    // A joining call replaces the callback: "first" is never called, and "second" rather than
    // "none" shows that it got a texture.
    EXPECT_EQ(calls, std::vector<std::string>{"second"});

    calls.clear();
    // c.png is cached now, so the abandoned download is of another picture.
    web_->Reply("GET", "https://pics.test/e.png", WebResponse::Reply(200, "PNG"));
    FacebookPictureDownloader::DownloadPictureFromURL(
        "https://pics.test/e.png", [&calls](std::shared_ptr<engine::Texture>) { calls.push_back("late"); });
    StepSeconds(99);
    EXPECT_EQ(web_->held(), 1u);
    // 99 + 1.1 = 100.1 seconds, just past the limit. The reply released afterwards finds nobody
    // waiting.
    StepSeconds(1.1);
    web_->AnswerAll();
    StepFrames(2);
    EXPECT_TRUE(calls.empty());  // abandoned without a callback
    // A null callback is accepted. The total of 3 is one request for c.png and two for e.png.
    FacebookPictureDownloader::DownloadPictureFromURL("https://pics.test/e.png", nullptr);
    EXPECT_EQ(web_->RequestCount(), 3u);  // a new download, not the abandoned one
}

TEST_F(FrameworkTextures, DownloaderWithoutReachabilityOrAddressOrLoader) {
    std::vector<bool> got;
    FacebookPictureDownloader::PictureCallback record = [&got](std::shared_ptr<engine::Texture> t) {
        got.push_back(t != nullptr);
    };
    EXPECT_EQ(FacebookPictureDownloader::DownloadPictureFromURL("", record).task(), nullptr);
    EXPECT_TRUE(got.empty());  // an empty address never calls back

    device_->reachable = false;
    // Unlike the empty address, an unreachable network does call back, at once and with a null
    // texture.
    EXPECT_EQ(FacebookPictureDownloader::DownloadPictureFromURL("https://pics.test/d.png", record).task(),
              nullptr);
    EXPECT_EQ(got, std::vector<bool>{false});

    device_->reachable = true;
    // Without a loader the picture is still fetched, but the callback gets null. The final count
    // of 1 also shows that the unreachable call sent nothing.
    FacebookPictureDownloader::SetTextureLoader(nullptr);
    web_->Reply("GET", "https://pics.test/d.png", WebResponse::Reply(200, "PNG"));
    FacebookPictureDownloader::DownloadPictureFromURL("https://pics.test/d.png", record);
    StepFrames(2);
    EXPECT_EQ(got, (std::vector<bool>{false, false}));
    EXPECT_EQ(web_->RequestCount(), 1u);
}

}  // namespace
}  // namespace zvtest
