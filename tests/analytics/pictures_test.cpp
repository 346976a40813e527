// Profile pictures: the disk cache and its placeholder check, downloads by user id, local faces,
// and the cache clearing that takes only the cache's own folder.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analytics/facebook_picture_downloader.h"
#include "analytics_fixture.h"
#include "engine/resources.h"
#include "framework/local_storage.h"
#include "framework/local_storage_keys.h"
#include "platform/files.h"
#include "platform/web_request.h"
#include "zv_settings.h"

namespace zvtest {
namespace {

namespace fs = std::filesystem;
using D = FacebookPictureDownloader;
using platform::WebResponse;

// The texture's width is the file's size; a file holding "bad" is not a picture.
std::shared_ptr<engine::Texture> LoadFakeTexture(const std::string& file) {
    // A file that cannot be read is treated like a "bad" one: both give null, which Record()
    // stores as -1.
    const auto bytes = platform::Files::ReadAllText(file);
    if (!bytes || *bytes == "bad") return nullptr;
    auto t = std::make_shared<engine::Texture>();
    t->width = static_cast<int>(bytes->size());
    return t;
}

// The downloader gets its texture loader from outside, so these tests never decode an image: short
// words stand for pictures and are told apart by their length.
class Pictures : public AnalyticsFixture {
  protected:
    void SetUp() override {
        AnalyticsFixture::SetUp();
        D::SetTextureLoader(LoadFakeTexture);
    }
    // The callback writes into the fixture, so it must not run after the test has ended. A null
    // texture is stored as -1, while a callback that is never called leaves the list empty; the
    // tests rely on that difference.
    D::PictureCallback Record() {
        return [this](std::shared_ptr<engine::Texture> t) { got.push_back(t ? t->width : -1); };
    }
    // The folders are made first because a stream does not create them. The temporary stream
    // closes at the end of its statement, so the bytes are on disk when the next line runs, and
    // binary mode keeps line ends inside a PNG unchanged.
    static void WriteFile(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Built from a range because the picture contains zero bytes, at which a plain C string would
    // end.
    static std::string Placeholder() {
        return std::string(D::QuestionMarkPNG.begin(), D::QuestionMarkPNG.end());
    }
    std::vector<int> got;  // the width of each picture handed over, -1 for none
};

TEST_F(Pictures, ACachedPictureIsReadFromDiskWithoutASecondDownload) {
    const std::string url = "https://pics.test/a.png";
    web->Reply("GET", url, WebResponse::Reply(200, "PICTURE"));
    EXPECT_FALSE(D::IsPictureAlreadyDownloaded(url));
    D::DownloadPictureFromURL(url, Record());
    // The answer arrives over later frames, so the result is looked at only after stepping.
    StepFrames(2);
    EXPECT_EQ(got, std::vector<int>{7});
    EXPECT_TRUE(D::IsPictureAlreadyDownloaded(url));
    EXPECT_EQ(platform::Files::ReadAllText(D::CacheFile(url)), "PICTURE");
    D::DownloadPictureFromURL(url, Record());
    EXPECT_EQ(got.size(), 1u);  // from disk, but still in a later frame
    StepFrames(2);
    EXPECT_EQ(got, (std::vector<int>{7, 7}));
    EXPECT_EQ(web->RequestCount(), 1u);
}

// The placeholder is a whole PNG picture of 122 bytes: signature, a 50 x 50 one-bit grey header,
// one data chunk that unpacks to its 50 rows, the end chunk, every check sum right.
TEST(PlaceholderPicture, IsAWhole122BytePngOfFiftyByFiftyPixels) {
    const std::string png = std::string(D::QuestionMarkPNG.begin(), D::QuestionMarkPNG.end());
    ASSERT_EQ(png.size(), 122u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // PNG numbers have their high byte first: 00 00 00 0D reads as 13. Without the cast to
    // unsigned char, a byte of 0x80 or more could be widened as a negative number and set all the
    // higher bits.
    const auto u32 = [&png](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(png[at + i]);
        return v;
    };
    std::vector<std::string> kinds;
    std::string pixels;
    // Chunks follow the 8-byte signature. Each has 4 bytes of length, 4 of kind, the data and 4 of
    // check sum, so 12 bytes must remain before the length can be read.
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = u32(at);
        // Must come before the data is used: a wrong length would send crc32 past the end of the
        // string.
        ASSERT_LE(at + 12 + length, png.size());
        const std::string kind = png.substr(at + 4, 4);
        const std::string data = png.substr(at + 8, length);
        // The check sum covers the kind and the data but not the length, hence the start at 4 and
        // the 4 extra bytes.
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4), 4 + length);
        EXPECT_EQ(crc, u32(at + 8 + length)) << kind;
        kinds.push_back(kind);
        if (kind == "IHDR") {
            ASSERT_EQ(length, 13u);
            EXPECT_EQ(u32(at + 8), 50u);                               // width
            EXPECT_EQ(u32(at + 12), 50u);                              // height
            EXPECT_EQ(data.substr(8, 2), std::string("\x01\x00", 2));  // one bit, grey
        }
        if (kind == "IDAT") {
            // A row is one filter byte and 7 bytes of pixels, since 50 one-bit pixels need 6.25
            // bytes; 50 rows of 8 make 400.
            pixels.resize(50 * (1 + 7));
            // Goes in as the room available and comes back as the bytes written, so a picture with
            // too few rows shows up in the size and one with too many in the return code.
            uLongf size = static_cast<uLongf>(pixels.size());
            EXPECT_EQ(
                uncompress(reinterpret_cast<Bytef*>(pixels.data()), &size,
                           reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size())),
                Z_OK);
            EXPECT_EQ(size, pixels.size());
        }
        // The header chunk has 13 bytes of data, so the position moves from 8 to 33.
        at += 12 + length;
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    // a mark on a blank ground: its first and last rows are white, some row in between is not
    ASSERT_EQ(pixels.size(), 400u);
    // The 1 skips the filter byte: row 25 begins at 200 and its pixels at 201.
    const auto row = [&pixels](int y) { return pixels.substr(static_cast<size_t>(y) * 8 + 1, 7); };
    // Six full bytes hold 48 white pixels; the last two pixels share the seventh byte with the
    // padding, so index 6 is the first that is not 0xff.
    EXPECT_EQ(row(0).find_first_not_of('\xff'), 6u);  // the row's last byte holds padding bits
    EXPECT_NE(row(25), row(0));
}

TEST_F(Pictures, ThePlaceholderPictureIsNeverCachedOrHandedOut) {
    const std::string url = "https://pics.test/nobody.png";
    web->Reply("GET", url, WebResponse::Reply(200, Placeholder()));
    D::DownloadPictureFromURL(url, Record());
    StepFrames(2);
    // The callback is not called at all; a call with null would have left a -1 here.
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(D::IsPictureAlreadyDownloaded(url));

    const std::string cached = "https://pics.test/cached-nobody.png";
    // Written straight to disk so that the check on reading the cache is tested apart from the one
    // on downloading.
    WriteFile(D::CacheFile(cached), Placeholder());
    D::DownloadPictureFromURL(cached, Record());
    StepFrames(2);
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(D::IsPictureAlreadyDownloaded(cached));  // a cached placeholder is removed
    // The one request belongs to the first address; the cached placeholder caused none.
    EXPECT_EQ(web->RequestCount(), 1u);
}

TEST_F(Pictures, ACachedFileThatIsNoPictureIsDroppedAndFetchedNextTime) {
    const std::string url = "https://pics.test/b.png";
    WriteFile(D::CacheFile(url), "bad");
    D::DownloadPictureFromURL(url, Record());
    StepFrames(2);
    EXPECT_EQ(got, std::vector<int>{-1});
    EXPECT_FALSE(D::IsPictureAlreadyDownloaded(url));
    // One byte over the limit. The fake loader would accept these bytes and report their count as
    // the width, so the -1 below comes from the size limit and not from the content.
    WriteFile(D::CacheFile(url), std::string(D::kMaxPictureBytes + 1, 'x'));  // too large to be read
    D::DownloadPictureFromURL(url, Record());
    StepFrames(2);
    EXPECT_EQ(got, (std::vector<int>{-1, -1}));
    EXPECT_FALSE(D::IsPictureAlreadyDownloaded(url));
    EXPECT_EQ(web->RequestCount(), 0u);
}

TEST_F(Pictures, AUserIdDownloadsItsPublicPictureOnceAtATime) {
    // Held requests stay unanswered, which keeps the first download running while the second call
    // for the same id comes in.
    web->Hold(true);
    D::DownloadPicture("", Record());
    EXPECT_EQ(web->RequestCount(), 0u);
    const auto first =
        D::DownloadPicture("a/b", [this](std::shared_ptr<engine::Texture>) { got.push_back(0); });
    const auto second = D::DownloadPicture("a/b", Record());
    EXPECT_EQ(first.task(), second.task());
    ASSERT_EQ(web->RequestCount(), 1u);
    // the id is escaped into the path
    EXPECT_EQ(web->Requests()[0].url, std::string("https://") + zv::settings::kFbGraphHost +
                                          "/a%2Fb/picture?type=square&width=100&height=100");
    web->Answer(0, WebResponse::Reply(200, "FACE"));
    StepFrames(2);
    // The first callback would have added 0 and the second adds the 4 bytes of "FACE", so a lone 4
    // shows that the later callback replaced the earlier one.
    EXPECT_EQ(got, std::vector<int>{4});  // only the last callback
    device_->reachable = false;
    D::DownloadPicture("c", Record());
    EXPECT_EQ(got, (std::vector<int>{4, -1}));  // at once
}

TEST_F(Pictures, CallbacksAndDownloadsCanBeDropped) {
    web->Hold(true);
    D::DownloadPictureFromURL("https://pics.test/c.png", Record());
    // Only the callback goes; the request still runs and its answer reaches nobody.
    D::RemoveCallbackForKey("https://pics.test/c.png");
    web->AnswerAll();
    StepFrames(2);
    EXPECT_TRUE(got.empty());
    D::DownloadPictureFromURL("https://pics.test/d.png", Record());
    D::RemoveDownloadForKey("https://pics.test/d.png");
    D::DownloadPictureFromURL("https://pics.test/d.png", Record());
    EXPECT_EQ(web->RequestCount(), 3u);  // a dropped download is not joined again: a new one starts
}

TEST_F(Pictures, ClearingTakesOnlyThePictureCacheItself) {
    const fs::path cache = cacheDir();
    WriteFile(cache / "fbcache" / "one", "1");
    WriteFile(cache / "fbcache" / "two", "2");
    WriteFile(cache / "fbcache" / "inner" / "kept", "3");
    WriteFile(cache / "Zelvana" / "store", "keep me");
    // Only the exact folder name is accepted. Even spellings that lead back to the cache, such as
    // "fbcache/" and "../fbcache", are refused.
    for (const std::string name : {"", "..", "../fbcache", "fbcache/..", "fbcache/../Zelvana", "Zelvana",
                                   "/tmp", "fbcache/", "FBCACHE"}) {
        SCOPED_TRACE(name);
        // Emptied for each name, or the refusal of an earlier name would satisfy the check.
        log_->Clear();
        D::ClearFBCache(name);
        EXPECT_TRUE(log_->Contains("Refused to clear the folder"));
        EXPECT_TRUE(fs::exists(cache / "fbcache" / "one"));
        EXPECT_TRUE(fs::exists(cache / "Zelvana" / "store"));
    }
    // A refused call must not record a time of clearing.
    EXPECT_FALSE(LocalStorage::Instance().HasKey(LocalStorageKeys::FB_CACHE_CLEARED_TIMESTAMP));
    D::ClearFBCache("fbcache");
    EXPECT_FALSE(fs::exists(cache / "fbcache" / "one"));
    EXPECT_FALSE(fs::exists(cache / "fbcache" / "two"));
    EXPECT_TRUE(fs::exists(cache / "fbcache" / "inner" / "kept"));  // files of the folder only
    EXPECT_TRUE(fs::exists(cache / "Zelvana" / "store"));
    EXPECT_EQ(LocalStorage::Instance().GetLong(LocalStorageKeys::FB_CACHE_CLEARED_TIMESTAMP),
              static_cast<int64_t>(kFixedNow));
}

TEST_F(Pictures, APictureCacheThatIsALinkIsLeftAlone) {
    const fs::path outside = fs::path(cacheDir()) / "Zelvana";
    // The file lies directly in the link's target, where a clearing that followed the link would
    // delete it.
    WriteFile(outside / "store", "keep me");
    fs::create_directory_symlink(outside, fs::path(cacheDir()) / "fbcache");
    D::ClearFBCache("fbcache");
    EXPECT_TRUE(fs::exists(outside / "store"));
}

TEST_F(Pictures, LocalFacesAreTextureResourcesByName) {
    // The resource root is shared by the whole process, so it is put back at the end, along with
    // the loader and the cache.
    const std::string oldRoot = engine::Resources::root();
    const fs::path root = fs::path(cacheDir()) / "res";
    WriteFile(root / "UIFaces" / "face.png", "FACE!");
    engine::Resources::SetRoot(root.string());
    engine::Resources::SetTextureLoader(LoadFakeTexture);
    D::GetLocalPicture("", Record());
    EXPECT_TRUE(got.empty());
    D::GetLocalPicture("face", Record());
    D::GetLocalPicture("none", Record());
    D::GetLocalPicture("../res/UIFaces/face", Record());
    // No frames are stepped, since local pictures are handed over during the call. The empty name
    // calls nothing, while an unknown name and one with ".." give null.
    EXPECT_EQ(got, (std::vector<int>{5, -1, -1}));
    engine::Resources::SetTextureLoader(nullptr);
    engine::Resources::ClearCache();
    engine::Resources::SetRoot(oldRoot);
}

}  // namespace
}  // namespace zvtest
