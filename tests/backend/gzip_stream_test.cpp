// The gzip streams behind the request layer's compression switches, checked against zlib's own
// gzip: round trips around the copy buffer's size, several members, and every kind of broken text.
#include "backend/gzip_stream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "backend/www_request_executor.h"

namespace zvtest {
namespace {

// zlib's gzip of a text, made apart from the game's writer
std::string ZlibGzip(const std::string& text) {
    z_stream z{};
    // Adding 16 to MAX_WBITS (15 + 16 = 31) makes zlib write a gzip header and trailer instead of
    // its own wrapper.
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, MAX_WBITS + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // The single deflate call below has to finish the whole stream, so the buffer must hold the
    // worst case from the start; text that does not compress can grow.
    std::string out(deflateBound(&z, static_cast<uLong>(text.size())) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// zlib's reading of a gzip text; none when it is not sound
std::optional<std::string> ZlibGunzip(const std::string& packed) {
    z_stream z{};
    // With 31 window bits inflate takes gzip only, so a bare zlib or raw deflate stream is refused
    // here.
    if (inflateInit2(&z, MAX_WBITS + 16) != Z_OK) return std::nullopt;
    std::string out;
    char chunk[4096];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    int code = Z_OK;
    // Z_OK means there was progress and more may follow. A stream cut short runs out of input and
    // ends the loop with Z_BUF_ERROR, so it cannot spin.
    while (code == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        code = inflate(&z, Z_NO_FLUSH);
        out.append(chunk, sizeof chunk - z.avail_out);
    }
    inflateEnd(&z);
    // Input left over after the end counts as unsound, so this helper accepts exactly one member
    // and nothing behind it.
    if (code != Z_STREAM_END || z.avail_in != 0) return std::nullopt;
    return out;
}

std::string Pack(const std::string& text) {
    std::string packed;
    GZipWriteBuffer gz(packed);
    std::istringstream source(text);
    std::ostream sink(&gz);
    WWWRequestExecutor::CopyTo(source, sink);
    // The gzip trailer depends on the whole text, so the stream can only be finished after the
    // copy and before packed is handed back.
    EXPECT_TRUE(gz.Finish()) << gz.error();
    EXPECT_TRUE(sink.good());
    return packed;
}

struct Unpacked {
    std::string text, error;
    bool complete = false;
};

// The default limit is 1 MiB (1048576 bytes), well above the largest text used with it, 200000
// bytes.
Unpacked Unpack(const std::string& packed, size_t limit = 1u << 20) {
    GZipReadBuffer gz(packed, limit);
    std::istream source(&gz);
    std::ostringstream sink;
    WWWRequestExecutor::CopyTo(source, sink);
    // The error and the complete flag are read after the copy, since only then has the reader met
    // the end or the fault.
    return Unpacked{sink.str(), gz.error(), gz.complete()};
}

// A text that compresses a little, not to nothing.
std::string Text(size_t size) {
    std::string s(size, '\0');
    uint32_t x = 12345;
    for (size_t i = 0; i < size; ++i) {
        // The unsigned product wraps modulo 2^32, so each call gives the same text for a size. The
        // letter comes from the upper bits because the low bits of such a generator repeat
        // quickly.
        x = x * 1103515245u + 12345u;
        s[i] = static_cast<char>('a' + (x >> 16) % 7);
    }
    return s;
}

TEST(GZipStreams, RoundTripsAroundTheCopyBufferAgreeWithZlib) {
    for (const size_t size : {size_t{0}, size_t{1}, size_t{300}, size_t{4095}, size_t{4096}, size_t{4097},
                              size_t{3 * 4096 + 17}, size_t{200000}}) {
        SCOPED_TRACE(size);
        const std::string text = Text(size);
        const std::string packed = Pack(text);
        ASSERT_GE(packed.size(), 18u);  // header and trailer at least
        EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x1F);
        EXPECT_EQ(static_cast<unsigned char>(packed[1]), 0x8B);
        // Each direction is checked against zlib rather than against the other, so a mistake
        // shared by writer and reader cannot cancel out.
        EXPECT_EQ(ZlibGunzip(packed), text) << "zlib reads what the game wrote";
        const Unpacked back = Unpack(ZlibGzip(text));
        EXPECT_EQ(back.text, text) << "the game reads what zlib wrote";
        EXPECT_TRUE(back.complete);
        EXPECT_EQ(back.error, "");
    }
}

TEST(GZipStreams, MembersInARowReadAsOneText) {
    // The split falls inside the JSON, so stopping after the first member would give only {"a": as
    // the text.
    const Unpacked back = Unpack(ZlibGzip("{\"a\":") + ZlibGzip("1}"));
    EXPECT_EQ(back.text, "{\"a\":1}");
    EXPECT_TRUE(back.complete);
}

TEST(GZipStreams, BrokenTextsStopTheReaderWithTheirFault) {
    const std::string good = ZlibGzip(Text(5000));
    std::string badSum = good;
    // The trailer's last 8 bytes are the CRC-32 and then the length, 4 bytes each, so size - 6 is
    // the third CRC byte.
    badSum[badSum.size() - 6] = static_cast<char>(badSum[badSum.size() - 6] ^ 0x40);  // the CRC-32
    std::string badData = good;
    // zlib's plain header takes bytes 0 to 9, so 12 and 13 lie near the start of the deflate data.
    badData[12] = static_cast<char>(0xFF);
    badData[13] = static_cast<char>(0xFF);
    struct Case {
        const char* name;
        std::string packed;
        const char* fault;  // a part of the error text
    };
    // Missing bytes are reported as "cut off" and wrong ones as unsound. With the trailer cut by 3
    // the CRC is still whole, but only one length byte is left.
    const Case cases[] = {
        {"not gzip", "{\"a\":1}", "not a sound gzip stream"},
        {"only the magic", "\x1F\x8B", "cut off"},
        {"cut in half", good.substr(0, good.size() / 2), "cut off"},
        {"trailer cut", good.substr(0, good.size() - 3), "cut off"},
        {"wrong check sum", badSum, "not a sound gzip stream"},
        {"broken data", badData, "not a sound gzip stream"},
        {"trailing garbage", good + "garbage", "not a sound gzip stream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Unpacked back = Unpack(c.packed);
        EXPECT_FALSE(back.complete);
        EXPECT_NE(back.error.find(c.fault), std::string::npos) << back.error;
    }
    // every shorter prefix of a sound text is a fault, never a success
    const std::string small = ZlibGzip("{\"tiny\":true}");
    for (size_t n = 0; n < small.size(); ++n) {
        const Unpacked back = Unpack(small.substr(0, n));
        EXPECT_FALSE(back.complete) << n;
        EXPECT_NE(back.error, "") << n;
    }
}

TEST(GZipStreams, MoreThanTheLimitIsAFault) {
    const std::string packed = ZlibGzip(std::string(100000, 'x'));  // a few hundred bytes
    ASSERT_LT(packed.size(), 1000u);
    // The limit is inclusive: 100000 bytes fail at 99999 and pass at exactly 100000.
    const Unpacked over = Unpack(packed, 99999);
    EXPECT_FALSE(over.complete);
    EXPECT_EQ(over.error, "it unpacks to more than 99999 bytes");
    EXPECT_LE(over.text.size(), 99999u);
    const Unpacked exact = Unpack(packed, 100000);
    EXPECT_TRUE(exact.complete);
    EXPECT_EQ(exact.text.size(), 100000u);
}

TEST(GZipStreams, CopyToStopsAtTheEndOfItsSource) {
    // 10000 is no multiple of 4096, so the last read fills the buffer only partly and stale bytes
    // behind it must not be written.
    std::istringstream source(Text(10000));
    std::ostringstream sink;
    WWWRequestExecutor::CopyTo(source, sink);
    EXPECT_EQ(sink.str(), Text(10000));
    std::istringstream empty;
    std::ostringstream none;
    WWWRequestExecutor::CopyTo(empty, none);
    EXPECT_EQ(none.str(), "");
}

}  // namespace
}  // namespace zvtest
